#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: what CI
# runs.  docs/testing.md says what each pass alone catches and how to run
# it by itself.
#
#   bash tools/test.sh           every pass
#   bash tools/test.sh --quick   the native build and its suite on classic
#                                SDL 1.2 only, for everyday work
#   bash tools/test.sh STEP...   those steps and the steps they need
#
# The passes are steps with the steps they need named below; a step starts
# once those have passed, as many side by side as there are slots
# (STEPS=N, default: half the processors, at least 3: the suites wait on
# their games much of the time, and a third step fills it).  Fetching sysroots
# waits on the network and takes no slot.  Each step's output goes to
# build-logs/STEP.log, printed whole when the step fails; a step whose
# prerequisite failed is skipped.  Last comes a table of every step's wall
# and processor time.  JOBS=N limits each step's parallel jobs (default: all
# processors); NOUGHTS_COMPAT_LIBDIR names another folder holding
# sdl12-compat's libSDL-1.2.so.0.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
    echo "usage: $0 [--quick | STEP...]" >&2
    exit 2
}
quick=no
wanted=()
onestep=
case "${1:-}" in
"") ;;
--quick)
    quick=yes
    [ $# -eq 1 ] || usage
    ;;
--step)
    # How the scheduler below runs each step: a program of its own, which
    # a tracer can start (NOUGHTS_TRACE_FILES).
    [ $# -eq 2 ] || usage
    onestep=$2
    ;;
-h | --help)
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
    exit 0
    ;;
-*) usage ;;
*) wanted=("$@") ;;
esac

if [ -n "$onestep" ]; then
    : # the scheduler installed what the steps need
elif [ "$quick" = yes ]; then
    bash tools/deps.sh --test
else
    bash tools/deps.sh --test --cross
fi
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
slots=${STEPS:-$(($(nproc) / 2))}
((slots >= 3)) || slots=3
logs=$root/build-logs
[ -n "$onestep" ] || mkdir -p "$logs"

# The native builds' compiler output is cached across the steps and across
# runs: the quick start's fresh copy builds nothing the native build has not
# built, and a second run rebuilds little.  Paths are taken relative to the
# folder compiled in, so the same file in another copy hits the cache.  Not
# the cross builds: made relative, their sysroot's include folder no longer
# counts as a system folder, and libstdc++'s headers then find the wrong
# ones.
cache=(env CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    CCACHE_DIR="${CCACHE_DIR:-$root/build-ccache}" CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
# nowarnings COMMAND...: runs a build and fails if the compiler warned.
# Every build is held to no warning; the native ones are checked from their
# output rather than built with -Werror, which would set their objects
# apart in the cache from the quick start's, built as the guide says.
nowarnings() {
    local out status=0
    out=$(mktemp)
    "$@" 2>&1 | tee "$out" || status=$?
    if grep -q -E '(^|: )warning: ' "$out"; then
        echo "FAIL: the compiler warned (see above)"
        status=1
    fi
    rm -f "$out"
    return "$status"
}
# Python's compiled modules would land in tools/ beside the sources, where
# every step reads them.
export PYTHONDONTWRITEBYTECODE=1
compat=${NOUGHTS_COMPAT_LIBDIR:-/usr/lib/$(gcc -print-multiarch)/sdl12-compat}

# --- the steps ------------------------------------------------------------------------
# One function a step, run from the repository's folder with its output in
# its log.  Each says what it alone catches; docs/testing.md says more.

# The package lists: the run command installs no test tool.
step_deps() { bash tests/tools/deps_test.sh; }

# The game built for the original handheld's processor as C++98 without a
# warning, its objects free of later ARM instructions; the handheld's
# toolchain file driven with stand-in tools.
step_armv4t() { bash tools/armv4t-check.sh; }
step_open2x() { bash tools/open2x-toolchain-check.sh; }

# The native build every native pass below uses.
step_build() {
    "${cache[@]}" cmake -S . -B build -DNOUGHTS_TESTS=ON
    nowarnings "${cache[@]}" cmake --build build -j"$jobs"
}

# The suite on classic SDL 1.2.  Each pass names its runtime; a test checks
# that the tests and the game really run on it, so a missing sdl12-compat
# fails the second pass instead of turning it into a copy of the first.
# Here the unit test programs run whole and shuffled, in shards
# (tools/suite.sh): what the second pass, one process a test, cannot see, a
# test that needs what another left.  Under --quick its progress goes to
# the terminal (TEST_PROGRESS_FD).
step_classic() {
    NOUGHTS_EXPECT_SDL=classic bash tools/suite.sh ${TEST_PROGRESS_FD:+--progress "$TEST_PROGRESS_FD"} build
}

# The same build again on sdl12-compat (SDL 1.2 over SDL 2).  The tests of
# the tools (tools.*), which start no game, run once, in the classic pass.
step_compat() {
    NOUGHTS_EXPECT_SDL=compat LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        ctest --test-dir build --output-on-failure -j"$jobs" -E '^tools\.'
}

# Every shipped skin passes the skin checker without a warning, checked as a
# skin author checks it: from the game's folder as it is installed.  After
# the suites: the package test installs the same build meanwhile, and every
# installation of a build writes its list of files into it.
step_skincheck() {
    rm -rf build/skincheck
    cmake --install build --prefix build/skincheck >/dev/null
    (cd build/skincheck && skins=(skins/*/) && ./noughts-skin check --strict "${skins[@]%/}")
}

# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, on classic
# SDL 1.2 only: the game's own memory use is the same on both runtimes
# (docs/testing.md says more).  Leaks of the libraries themselves are named
# in tools/lsan.supp; none of ours.  The unit test programs run whole
# (tools/suite.sh), a fifth of the processor time of one process a test.
# Left out: the tests of the tools and of what the launcher and packaging
# do around the game (its log, its window's scale, the package, the manual
# pages), whose game is the same as in the other tests.
step_sanitize() {
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    # LeakSanitizer cannot look at a traced process's threads; the traced
    # run looks for files steps share, not for leaks.
    [ -z "${NOUGHTS_TRACE_FILES:-}" ] || ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    "${cache[@]}" cmake -S . -B build-sanitize -DNOUGHTS_TESTS=ON -DNOUGHTS_SANITIZE=ON
    nowarnings "${cache[@]}" cmake --build build-sanitize -j"$jobs"
    NOUGHTS_EXPECT_SDL=classic bash tools/suite.sh \
        --exclude '^tools\.|^program\.(launchlog|fit|package|manual)_test$' build-sanitize
}

# The foreign sysroots: network and disk, no slot.
step_sysroot_aarch64() { bash tools/sysroot.sh aarch64; }
step_sysroot_armhf() { bash tools/sysroot.sh armhf; }
step_sysroot_mipsel() { bash tools/sysroot.sh mipsel; }
step_sysroot_bullseye_aarch64() { bash tools/sysroot.sh --bullseye aarch64; }
step_sysroot_bullseye_armhf() { bash tools/sysroot.sh --bullseye armhf; }

# The suite cross-built and run under qemu-user: aarch64 and armhf (whose
# char is unsigned, unlike x86's), mipsel for the OpenDingux handhelds (big
# static programs, MIPS32r2).
step_aarch64() { bash tools/cross.sh aarch64; }
step_armhf() { bash tools/cross.sh armhf; }
step_mipsel() { bash tools/cross.sh mipsel; }

# The port for today's ARM handhelds laid out and tested (tests/port).
step_port() { bash tests/port/port_test.sh; }
# The port on a stand-in for the oldest firmware, after the glibc floor
# check; on aarch64 also the picture scaled to the four screen sizes
# PortMaster's reviewers test on.
step_firmware() { bash tests/port/firmware_test.sh; }
# The OPK for the OpenDingux handhelds made and tested.
step_opk() { bash tests/opk/opk_test.sh; }

# The port on an emulated ARM handheld (qemu-system-aarch64, TCG): drawn
# through KMS/DRM by the firmware's SDL2 (Debian 11's 2.0.14 and Debian 12's
# 2.26), keys from a virtio keyboard, started by the launch script as a user
# with no terminal.  Alone it catches what only a handheld's display path
# shows: a black screen, a picture scaled wrong, a crash at quit.  The kernel
# and roots are built once into build-device/ (about 1 min, cached); five
# boots, two at a time, about 4 min on two cores.  After the firmware test,
# whose port builds (build-port-*) it lays out again, and the native build,
# whose skin tool draws the pictures it compares.
step_device() { NOUGHTS_SKIN_TOOL=$root/build/noughts-skin bash tests/device/device_test.sh; }

# The OPK's program on an emulated OpenDingux stand-in (qemu-system-mipsel,
# KMS/DRM's /dev/fb0 and an evdev keyboard), started as the launcher starts
# it: another user than root, no terminal.  It alone catches a game that
# cannot start, draw or read its buttons there.  After the OPK test, whose
# build (build-opk/) it makes again, and the native build, whose skin tool
# draws the pictures it compares.
step_handheld() { NOUGHTS_SKIN_TOOL=$root/build/noughts-skin bash tests/opendingux/handheld_test.sh; }

# The skin guide's quick start followed to the letter in a fresh copy of the
# repository; the copy lives in the step's folder under the repository's
# build folders, so that its compiler output comes from the cache.
step_quickstart() { "${cache[@]}" bash tests/guide/quickstart_test.sh; }

# The skin maker: the shipped skins made again from their descriptions come
# out byte for byte as committed, so a description and its skin cannot drift
# apart (about 3 s).
step_mkskin() { bash tests/skins/mkskin_test.sh; }

# The Debian package as tools/package.sh builds it, hardened and without the
# tests, checked by lintian.
step_package() {
    local deb
    deb=$("${cache[@]}" bash tools/package.sh | tail -n 1)
    lintian --fail-on error,warning "$deb"
}

# The package packed twice, under another umask, time zone, locale and
# clock, the same bytes; the icon too (tools/release.sh --verify compares
# whole releases).
step_repro() { bash tests/package/repack_test.sh build-package; }

if [ -n "$onestep" ]; then
    declare -F "step_$onestep" >/dev/null || { echo "$0: no step '$onestep'" >&2; exit 2; }
    "step_$onestep"
    exit
fi

# name | the steps it needs | slot (cpu) or none (net)
if [ "$quick" = yes ]; then
    # The suite's progress, tests done and failures as they come, straight
    # to the terminal; its whole output still goes to its log.
    exec 8>&1
    export TEST_PROGRESS_FD=8
    plan=(
        "deps||none"
        "build||cpu"
        "classic|build|cpu"
    )
else
    # Longest first, counting what waits on a step: when a slot comes free,
    # the first step here that can start takes it, and the short steps fill
    # the end.  The port's chain (port, firmware, device) comes before the
    # cross suites, so that its emulated handhelds, one processor each, run
    # beside other steps rather than alone at the end; the native suites'
    # chain (classic, compat) too, which alone at the end left one of two
    # processors idle.
    plan=(
        "deps||none"
        "sysroot_aarch64||none"
        "sysroot_armhf||none"
        "sysroot_mipsel||none"
        "sysroot_bullseye_aarch64||none"
        "sysroot_bullseye_armhf||none"
        "build||cpu"
        "sanitize||cpu"
        "port|sysroot_aarch64 sysroot_armhf sysroot_bullseye_aarch64 sysroot_bullseye_armhf|cpu"
        "firmware|port|cpu"
        "device|firmware build|cpu"
        "classic|build|cpu"
        "compat|classic|cpu"
        "aarch64|sysroot_aarch64|cpu"
        "mipsel|sysroot_mipsel|cpu"
        "armhf|sysroot_armhf|cpu"
        "package||cpu"
        "repro|package|cpu"
        "opk|sysroot_mipsel|cpu"
        "handheld|opk build|cpu"
        "quickstart|build|cpu"
        "open2x||cpu"
        "armv4t||cpu"
        "skincheck|compat|none"
        "mkskin||cpu"
    )
fi

# --- the scheduler ------------------------------------------------------------------------
declare -A state=() needs=() slot=() pidof=() began=() ended=() chosen=()
for entry in "${plan[@]}"; do
    IFS='|' read -r name after kind <<<"$entry"
    needs[$name]=$after
    slot[$name]=$kind
done

# choose STEP: the step and, first, every step it needs.
choose() {
    local need
    [ -n "${needs[$1]+set}" ] || { echo "$0: no step '$1'; the steps: ${!needs[*]}" >&2; exit 2; }
    [ -z "${chosen[$1]:-}" ] || return 0
    chosen[$1]=yes
    for need in ${needs[$1]}; do
        choose "$need"
    done
}
for name in "${wanted[@]}"; do
    choose "$name"
done

order=()
for entry in "${plan[@]}"; do
    name=${entry%%|*}
    [ ${#wanted[@]} -eq 0 ] || [ -n "${chosen[$name]:-}" ] || continue
    order+=("$name")
    state[$name]=waiting
done

# runstep NAME: the step in a shell of its own, its output in its log, its
# status and processor time (user and system, with every process it
# waited for) in NAME.status and NAME.cpu.
runstep() {
    local name=$1 status=0 scratch=$root/build-scratch/$1
    # Each step's temporary files and the settings, data and state the
    # programs it starts write go to a folder of its own, emptied first:
    # steps side by side share none of them, and no step reads what an
    # earlier run left.
    rm -rf "$scratch"
    mkdir -p "$scratch/tmp" "$scratch/config" "$scratch/data" "$scratch/state" "$scratch/cache"
    # NOUGHTS_TRACE_FILES=1 records every file the step and its processes
    # open, make, rename or remove, with the time (strace), for
    # tools/sharedfiles.py to find files that two steps at once touch.
    local tracer=()
    [ -z "${NOUGHTS_TRACE_FILES:-}" ] || tracer=(strace -f -qq -y --seccomp-bpf -ttt -o "$logs/$name.trace"
        -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,link,linkat,symlink,symlinkat,truncate,chdir,fchdir,clone,clone3,fork,vfork)
    date +%s.%N >"$logs/$name.span"
    TMPDIR=$scratch/tmp XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
        XDG_STATE_HOME=$scratch/state XDG_CACHE_HOME=$scratch/cache \
        "${tracer[@]}" bash "$root/tools/test.sh" --step "$name" >"$logs/$name.log" 2>&1 </dev/null || status=$?
    date +%s.%N >>"$logs/$name.span"
    # times itself, not in a pipe: a pipe's forked copy has no children.
    times >"$logs/$name.times"
    tail -n 1 "$logs/$name.times" | awk '{
        split($1, u, /m|s/); split($2, s, /m|s/)
        printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' >"$logs/$name.cpu"
    echo "$status" >"$logs/$name.status"
    echo "$name" >&9
}

# Each step that ends writes its name down this pipe, which the scheduler reads.
fifo=$(mktemp -u "${TMPDIR:-/tmp}/noughts-test.XXXXXX")
mkfifo "$fifo"
exec 9<>"$fifo"
rm -f "$fifo"

# Steps still running when this script is stopped are ended with it (a
# background job of a script does not get the terminal's interrupt).
endtree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        endtree "$child"
    done
    kill -TERM "$1" 2>/dev/null || true
}
stopsteps() {
    for name in "${order[@]}"; do
        [ "${state[$name]}" != running ] || endtree "${pidof[$name]}"
    done
}
trap stopsteps EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

busy=0
failed=()
started_all=$SECONDS
while :; do
    # Start what can start, in the plan's order.
    progress=yes
    while [ "$progress" = yes ]; do
        progress=no
        for name in "${order[@]}"; do
            [ "${state[$name]}" = waiting ] || continue
            ready=yes
            for need in ${needs[$name]}; do
                case ${state[$need]} in
                passed) ;;
                failed | skipped) ready=skip ;;
                *) [ "$ready" = skip ] || ready=no ;;
                esac
            done
            if [ "$ready" = skip ]; then
                state[$name]=skipped
                echo "== $name: skipped, a step it needs failed"
                progress=yes
                continue
            fi
            [ "$ready" = yes ] || continue
            if [ "${slot[$name]}" = cpu ]; then
                ((busy < slots)) || continue
                busy=$((busy + 1))
            fi
            rm -f "$logs/$name.status" "$logs/$name.cpu"
            runstep "$name" &
            pidof[$name]=$!
            state[$name]=running
            began[$name]=$SECONDS
            echo "== $name: started"
            progress=yes
        done
    done

    running=0
    for name in "${order[@]}"; do
        [ "${state[$name]}" = running ] && running=$((running + 1))
    done
    [ "$running" -gt 0 ] || break
    read -r name <&9
    wait "${pidof[$name]}" || true
    ended[$name]=$SECONDS
    [ "${slot[$name]}" = cpu ] && busy=$((busy - 1))
    if [ "$(cat "$logs/$name.status" 2>/dev/null)" = 0 ]; then
        state[$name]=passed
        echo "== $name: passed in $((ended[$name] - began[$name])) s"
    else
        state[$name]=failed
        failed+=("$name")
        echo "== $name: FAILED after $((ended[$name] - began[$name])) s; its log, $logs/$name.log:"
        cat "$logs/$name.log"
        echo "== end of $name's log"
    fi
done
trap - EXIT

echo
printf '%-26s %-8s %8s %8s\n' step result "wall s" "cpu s"
for name in "${order[@]}"; do
    if [ -n "${ended[$name]:-}" ]; then
        printf '%-26s %-8s %8d %8s\n' "$name" "${state[$name]}" "$((ended[$name] - began[$name]))" \
            "$(cat "$logs/$name.cpu" 2>/dev/null || echo -)"
    else
        printf '%-26s %-8s %8s %8s\n' "$name" "${state[$name]}" - -
    fi
done
echo "all steps: $((SECONDS - started_all)) s with $slots slots of $jobs jobs"
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "every step passed"
