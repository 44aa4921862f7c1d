#!/usr/bin/env bash
# The port for today's ARM handhelds: lays it out with tools/port.sh and
# checks what a device would meet.  The binaries are ARM executables of the
# right kind; every library they need is in the port or on the firmware; the
# key mapping and port.json say what they should; and the launch script,
# run here with a stub port collection, the processor name of the device and
# qemu-user before the game, starts the game with its mapper and ends
# cleanly.
#
#   bash tests/port/port_test.sh     (after tools/cross.sh, or it builds)
#
# KEEP_WORK=1 keeps the scratch folder.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-port.XXXXXX")
FAILURES=0
RUNNING=()

cleanup() {
    local pid
    for pid in "${RUNNING[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

port=$WORK/port
if ! bash "$root/tools/port.sh" "$port" >"$WORK/port.log" 2>&1; then
    cat "$WORK/port.log" >&2
    echo "FAIL: tools/port.sh failed" >&2
    exit 1
fi
game=$port/noughts

# --- layout ---------------------------------------------------------------------
# kind | path
layout=(
    "x|Noughts and Crosses.sh"
    "f|port.json" "f|README.md" "f|screenshot.png"
    "x|noughts/noughts.aarch64" "x|noughts/noughts.armhf"
    "f|noughts/quib.ttf" "f|noughts/skins/default/config.txt" "f|noughts/noughts.gptk"
    "f|noughts/licenses/LICENSE-DejaVu.txt" "f|noughts/skins/default/LICENSE-font.txt"
    "f|noughts/licenses/libsdl1.2-compat.txt"
    "f|noughts/libs.aarch64/libSDL-1.2.so.0" "f|noughts/libs.armhf/libSDL-1.2.so.0"
    "f|noughts/libs.aarch64/libSDL_image-1.2.so.0" "f|noughts/libs.armhf/libSDL_ttf-2.0.so.0"
)
for entry in "${layout[@]}"; do
    kind=${entry%%|*} path=${entry#*|}
    [ -f "$port/$path" ] || { fail "layout: $path missing"; continue; }
    [ "$kind" = x ] && [ ! -x "$port/$path" ] && fail "layout: $path is not executable"
done
cmp -s "$port/screenshot.png" "$root/docs/images/default.png" || fail "layout: screenshot.png is not docs/images/default.png"

# --- the binaries and their libraries -----------------------------------------------
# What the firmwares provide: glibc, the C++ runtime, SDL2.
firmware=" ld-linux-aarch64.so.1 ld-linux-armhf.so.3 libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 libstdc++.so.6 libgcc_s.so.1 libSDL2-2.0.so.0 "

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# arch | what file(1) says | ELF machine | ELF flags (armhf: hard-float)
kinds=(
    "aarch64|ELF 64-bit LSB pie executable, ARM aarch64|AArch64|"
    "armhf|ELF 32-bit LSB pie executable, ARM, EABI5|ARM|hard-float ABI"
)
for entry in "${kinds[@]}"; do
    IFS='|' read -r arch filekind machine flags <<<"$entry"
    bin=$game/noughts.$arch
    [[ "$(file -b "$bin")" == "$filekind"* ]] || fail "$arch: file says '$(file -b "$bin")'"
    for elf in "$bin" "$game/libs.$arch"/*; do
        readelf -h "$elf" | grep -q "Machine:.*$machine\$" || fail "$arch: $(basename "$elf") is not for $machine"
        [ -z "$flags" ] || readelf -h "$elf" | grep -q "Flags:.*$flags" || fail "$arch: $(basename "$elf") lacks '$flags'"
        for lib in $(needed "$elf"); do
            [[ "$firmware" == *" $lib "* ]] && continue
            [ -f "$game/libs.$arch/$lib" ] || fail "$arch: $(basename "$elf") needs $lib, in neither libs.$arch nor the firmware"
        done
    done
    [ "$arch" = armhf ] && ! readelf -A "$bin" | grep -q "Tag_ABI_VFP_args: VFP registers" &&
        fail "armhf: floating-point arguments are not passed in VFP registers"
    # sdl12-compat, which loads the firmware's SDL2, and not the classic SDL 1.2.
    grep -q -a "libSDL2-2.0.so.0" "$game/libs.$arch/libSDL-1.2.so.0" || fail "$arch: libSDL-1.2.so.0 is not sdl12-compat"
    needed "$game/libs.$arch/libSDL-1.2.so.0" | grep -q libX11 && fail "$arch: libSDL-1.2.so.0 needs X11"
done

# --- port.json ---------------------------------------------------------------------
# The glibc it names is the newest any shipped file asks for: enough, and no more.
newest=$(for f in "$game"/noughts.aarch64 "$game"/noughts.armhf "$game"/libs.*/*; do readelf -V "$f"; done |
    grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -uV | tail -n1)
if ! json=$(python3 -c '
import json, sys
p = json.load(open(sys.argv[1]))
a = p["attr"]
print(p["version"], p["name"], ",".join(p["items"]), a["title"], ",".join(a["arch"]), a["min_glibc"], sep="|")
' "$port/port.json" 2>&1); then
    fail "port.json: $json"
else
    expected="2|noughts.zip|Noughts and Crosses.sh,noughts|Noughts and Crosses|aarch64,armhf|$newest"
    [ "$json" = "$expected" ] || fail "port.json: '$json', wanted '$expected'"
fi

# --- the key mapping ---------------------------------------------------------------
# pad control = key the game knows
mapping=(
    "up = up" "down = down" "left = left" "right = right"
    "a = a" "b = b" "x = x" "y = y" "l1 = l" "r1 = r"
    "start = enter" "back = backspace" "l3 = c"
)
for line in "${mapping[@]}"; do
    grep -q -x -F "$line" "$game/noughts.gptk" || fail "noughts.gptk: no line '$line'"
done
[ "$(grep -c '=' "$game/noughts.gptk")" -eq ${#mapping[@]} ] || fail "noughts.gptk: controls beyond the ${#mapping[@]} mapped"

# --- the launch script under emulation -------------------------------------------------
stub=$WORK/stub
mkdir -p "$stub/PortMaster" "$stub/bin"
cat >"$stub/PortMaster/control.txt" <<STUB
GPTOKEYB="$stub/gptokeyb"
get_controls() { echo "get_controls" >>"$stub/calls.log"; }
pm_finish() { echo "pm_finish" >>"$stub/calls.log"; }
STUB
# The mapper records how it was started, then waits to be ended.
cat >"$stub/gptokeyb" <<STUB
#!/bin/sh
echo "\$\$|\$(pwd)|\$*" >"$stub/mapper.log"
exec sleep 300
STUB
chmod +x "$stub/gptokeyb"

# launch MACHINE LAUNCHER: runs the launch script as the device would, with
# uname -m answering MACHINE; sets LAUNCH (the timeout's pid).
launch() {
    printf '#!/bin/sh\n[ "$1" = -m ] && echo %s || exec /bin/uname "$@"\n' "$1" >"$stub/bin/uname"
    chmod +x "$stub/bin/uname"
    rm -f "$stub/mapper.log" "$stub/calls.log" "$game/log.txt"
    (cd "$WORK" && PATH="$stub/bin:$PATH" NOUGHTS_CONTROL_DIR="$stub/PortMaster" NOUGHTS_LAUNCHER="$2" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 120 "$port/Noughts and Crosses.sh" >"$stub/stdout" 2>"$stub/stderr") &
    LAUNCH=$!
    RUNNING+=("$LAUNCH")
}

# waitfor FILE TEXT: waits up to a minute for a line TEXT in FILE.
waitfor() {
    local i
    for ((i = 0; i < 1200; i++)); do
        grep -q -x -F -- "$2" "$1" 2>/dev/null && return 0
        kill -0 "$LAUNCH" 2>/dev/null || break
        sleep 0.05
    done
    grep -q -x -F -- "$2" "$1" 2>/dev/null
}

# arch | what uname -m says on such a device | emulator
devices=(
    "aarch64|aarch64|qemu-aarch64-static"
    "armhf|armv7l|qemu-arm-static"
)
for entry in "${devices[@]}"; do
    IFS='|' read -r arch machine qemu <<<"$entry"
    what="launch on $machine"
    launch "$machine" "$qemu -L $root/build-sysroot/$arch/root"
    if ! waitfor "$game/log.txt" "Well I tried loadskin"; then
        fail "$what: the game never got past loading its skin"
        cat "$game/log.txt" "$stub/stderr" >&2 2>/dev/null
        wait "$LAUNCH"
        continue
    fi
    script=$(pgrep -P "$LAUNCH" | head -n1)
    pid=$(pgrep -P "$script" -f "noughts\.$arch\$" | head -n1)
    if [ -z "$pid" ]; then
        fail "$what: no game process under the launch script"
    else
        tr '\0' '\n' <"/proc/$pid/environ" | grep -q -x "NOUGHTS_NO_JOYSTICK=1" ||
            fail "$what: the game runs without NOUGHTS_NO_JOYSTICK=1"
        [ "$(readlink "/proc/$pid/cwd")" = "$game" ] || fail "$what: the game runs in $(readlink "/proc/$pid/cwd")"
        grep -q "$game/libs.$arch/libSDL-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's libSDL-1.2.so.0 is not loaded"
        grep -q "$game/libs.$arch/libSDL_image-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's SDL_image is not loaded"
        kill -TERM "$pid"
    fi
    wait "$LAUNCH"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: launch script ended with status $status"
    tail -n2 "$game/log.txt" | head -n1 | grep -q -x -F "Good bye world, VEP quitting!" ||
        { fail "$what: the log does not end with the game's goodbye"; tail -n5 "$game/log.txt" >&2; }
    tail -n1 "$game/log.txt" | grep -q -x -F "Noughts and Crosses: ended with status 0" ||
        fail "$what: the log does not end with the game's status"
    IFS='|' read -r mapperpid mapperdir mapperargs <"$stub/mapper.log" || fail "$what: the mapper never started"
    [ "${mapperdir:-}" = "$game" ] || fail "$what: the mapper ran in '${mapperdir:-}'"
    [ "${mapperargs:-}" = "noughts.$arch -c ./noughts.gptk" ] || fail "$what: the mapper got '${mapperargs:-}'"
    # Ended by the script as it finishes; the ending itself takes a moment.
    for ((i = 0; i < 100; i++)); do
        [ -n "${mapperpid:-}" ] && [ -d "/proc/$mapperpid" ] && [ "$(cut -d' ' -f3 "/proc/$mapperpid/stat" 2>/dev/null)" != Z ] || break
        sleep 0.05
    done
    [ "$i" -lt 100 ] || { fail "$what: the mapper outlived the game"; kill "$mapperpid"; }
    [ "$(tr '\n' ' ' <"$stub/calls.log" 2>/dev/null)" = "get_controls pm_finish " ] ||
        fail "$what: control.txt's get_controls and pm_finish were not both called, in order"
done

# A processor there is no build for, and a device without the port collection.
launch x86_64 ""
wait "$LAUNCH"
status=$?
[ "$status" -eq 1 ] || fail "unknown processor: status $status, wanted 1"
grep -q -x -F "Noughts and Crosses: no build for this processor: x86_64" "$game/log.txt" ||
    fail "unknown processor: no message in the log"

(cd "$WORK" && NOUGHTS_CONTROL_DIR="$stub/none" "$port/Noughts and Crosses.sh" >"$stub/stdout" 2>"$stub/stderr")
status=$?
[ "$status" -eq 1 ] || fail "no control.txt: status $status, wanted 1"
grep -q -F "no control.txt in $stub/none; install PortMaster first" "$stub/stderr" || fail "no control.txt: no message"

# --- tools/port.sh's own errors ---------------------------------------------------------
# args | status | message
mkdir -p "$WORK/full" && touch "$WORK/full/something"
usage=(
    "|2|usage: "
    "a b|2|usage: "
    "$WORK/full|1|$WORK/full exists and is not empty; name a new or empty folder"
)
for entry in "${usage[@]}"; do
    IFS='|' read -r args want message <<<"$entry"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    bash "$root/tools/port.sh" $args >"$WORK/usage.out" 2>&1
    status=$?
    [ "$status" -eq "$want" ] || fail "port.sh '$args': status $status, wanted $want"
    grep -q -F -- "$message" "$WORK/usage.out" || fail "port.sh '$args': no message '$message'"
done
[ "$(ls "$WORK/full")" = something ] || fail "port.sh wrote into a folder that was not empty"

if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
