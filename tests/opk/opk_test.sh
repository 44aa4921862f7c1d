#!/usr/bin/env bash
# The OPK for the OpenDingux handhelds: makes it with tools/opk.sh, unpacks it
# as the device mounts it, and checks what the device's launcher would meet.
# A wrong command line is refused.  The image is a gzip SquashFS owned by root
# and readable by all; the desktop entry holds what the launcher reads; the
# program is a static MIPS32r2 executable; and, started under qemu-user from
# the unpacked folder with the dummy video driver and no sound driver, it
# loads the default skin, writes nothing into its folder and ends with status
# 0 on SIGTERM.
#
#   bash tests/opk/opk_test.sh
#
# KEEP_WORK=1 keeps the scratch folder.
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/preamble.sh" opk

bash "$root/tools/deps.sh" squashfs-tools qemu-user-static binutils file

# --- a wrong command line stops before anything is built ------------------------
touch "$WORK/afile"
mkdir -p "$WORK/made"
echo "an OPK made before" >"$WORK/made/noughts.opk"
# arguments | status | message
usage=(
    "|2|usage: "
    "a b|2|usage: "
    "$WORK/afile|1|is not a folder"
    "$WORK/made|1|noughts.opk exists; remove it"
)
for entry in "${usage[@]}"; do
    IFS='|' read -r args want message <<<"$entry"
    # shellcheck disable=SC2086
    got=$(bash "$root/tools/opk.sh" $args 2>&1)
    status=$?
    [ "$status" = "$want" ] || fail "command line '$args': status $status, not $want"
    grep -q "$message" <<<"$got" || fail "command line '$args': says '$got', not '$message'"
done
[ -f "$WORK/afile" ] && [ ! -s "$WORK/afile" ] || fail "command line: the file named as the folder was changed"
[ "$(cat "$WORK/made/noughts.opk")" = "an OPK made before" ] || fail "command line: an OPK already there was replaced"
[ "$(ls -A "$WORK/made")" = "noughts.opk" ] || fail "command line: files left beside an OPK already there"
# DIR named relative to the caller's folder, as a person types it.
if ! (cd "$WORK" && bash "$root/tools/opk.sh" out) >"$WORK/opk.log" 2>&1; then
    cat "$WORK/opk.log" >&2
    echo "FAIL: tools/opk.sh failed" >&2
    exit 1
fi
opk=$WORK/out/noughts.opk
dir=$WORK/mount
if ! unsquashfs -q -d "$dir" "$opk" >"$WORK/unsquashfs.log" 2>&1; then
    cat "$WORK/unsquashfs.log" >&2
    echo "FAIL: unsquashfs cannot unpack $opk" >&2
    exit 1
fi

# --- the image ---------------------------------------------------------------------
unsquashfs -s "$opk" | grep -q '^Compression gzip$' || fail "image: not gzip-compressed"
listing=$(unsquashfs -lls "$opk")
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = "root/root" ] || fail "image: files owned by '$owners', not root/root alone"
closed=$(awk '$1 !~ /^.r..r..r/ || ($1 ~ /^d/ && $1 !~ /^d..x..x..x/) { print $1, $NF }' <<<"$listing")
[ -z "$closed" ] || fail "image: not open to every user: $(head -n3 <<<"$closed")"

# --- layout ---------------------------------------------------------------------
# kind | path
layout=(
    "f|default.gcw0.desktop" "x|noughts" "f|noughts.png" "f|quib.ttf"
    "f|skins/default/config.txt" "f|skins/chalk/config.txt" "f|skins/contrast/config.txt"
    "f|licenses/noughts.txt" "f|licenses/LICENSE-DejaVu.txt" "f|licenses/README"
    "f|licenses/libsdl1.2-dev.txt" "f|licenses/libsdl-image1.2-dev.txt" "f|licenses/libsdl-ttf2.0-dev.txt"
    "f|licenses/libc6-dev.txt" "f|licenses/libstdc++6.txt" "f|licenses/libfreetype-dev.txt"
)
for entry in "${layout[@]}"; do
    kind=${entry%%|*} path=${entry#*|}
    [ -f "$dir/$path" ] || { fail "layout: $path missing"; continue; }
    [ "$kind" = x ] && [ ! -x "$dir/$path" ] && fail "layout: $path is not executable"
done
cmp -s "$dir/licenses/noughts.txt" "$root/LICENSE" || fail "layout: licenses/noughts.txt is not the game's LICENSE"
[[ "$(file -b "$dir/noughts.png")" == "PNG image data, 32 x 32,"* ]] ||
    fail "layout: noughts.png is '$(file -b "$dir/noughts.png")', not a 32x32 PNG"

# --- the desktop entry -----------------------------------------------------------
entry=$dir/default.gcw0.desktop
value() { sed -n "s/^$1=//p" "$entry"; }
! grep -q $'\r' "$entry" || fail "desktop: DOS line ends, which the launcher cannot read"
[ "$(head -n1 "$entry")" = "[Desktop Entry]" ] || fail "desktop: the first line is not [Desktop Entry]"
# key | expected value (a pattern)
fields=(
    "Type|Application" "Name|Noughts and Crosses" "Comment|?*" "Exec|noughts"
    "Icon|noughts" "Terminal|false" "Categories|*;"
    "Version|$(python3 "$root/tools/news.py" version)"
)
for field in "${fields[@]}"; do
    key=${field%%|*} want=${field#*|}
    [ "$(grep -c "^$key=" "$entry")" = 1 ] || { fail "desktop: $key is not there exactly once"; continue; }
    # shellcheck disable=SC2053
    [[ "$(value "$key")" == $want ]] || fail "desktop: $key is '$(value "$key")', not '$want'"
done
[ -x "$dir/$(value Exec)" ] || fail "desktop: Exec names '$(value Exec)', no program of the package"
[ -f "$dir/$(value Icon).png" ] || fail "desktop: Icon names '$(value Icon)', with no $(value Icon).png in the package"

# --- the program ------------------------------------------------------------------
bin=$dir/noughts
header=$(readelf -h "$bin")
# field | expected value
elf=(
    "Class|ELF32" "Data|2's complement, little endian" "Type|EXEC (Executable file)"
    "Machine|MIPS R3000"
)
for field in "${elf[@]}"; do
    key=${field%%|*} want=${field#*|}
    grep -q "^ *$key: *$want\$" <<<"$header" || fail "program: $key is not '$want': $(grep "^ *$key:" <<<"$header")"
done
flags=$(grep "Flags:" <<<"$header")
for flag in mips32r2 o32; do
    grep -qw "$flag" <<<"$flags" || fail "program: not $flag ($flags)"
done
# The handhelds' processors (Ingenic JZ4760/JZ4770) are MIPS32r2 with an FPU
# and no ASE: code for any FPU mode, and nothing beyond the base ISA.
abi=$(readelf -A "$bin")
# field | expected value
mips=("ISA|MIPS32r2" "FP ABI|Hard float (32-bit CPU, Any FPU)" "ISA Extension|None")
for field in "${mips[@]}"; do
    key=${field%%|*} want=${field#*|}
    grep -qxF "$key: $want" <<<"$abi" || fail "program: $key is not '$want': $(grep "^$key:" <<<"$abi")"
done
grep -A1 "^ASEs:" <<<"$abi" | tail -n1 | grep -qx $'\tNone' || fail "program: uses ASEs: $(grep -A3 "^ASEs:" <<<"$abi")"
readelf -lW "$bin" | grep -q INTERP && fail "program: asks for a dynamic loader"
readelf -d "$bin" | grep -q "There is no dynamic section" || fail "program: has a dynamic section"
[[ "$(file -b "$bin")" == *"statically linked"* ]] || fail "program: file says '$(file -b "$bin")'"

# --- a run from the package's folder ------------------------------------------------
before=$(cd "$dir" && find . -printf '%p %s %T@\n' | sort)
mkdir -p "$WORK/home"
out=$WORK/run.out
# A hang ends in a failure, not a stuck run: the timeout passes SIGTERM on
# to the game and ends it only long after any run would have.
(cd "$dir" && exec timeout -k 5 600 env -u SDL_AUDIODRIVER HOME="$WORK/home" SDL_VIDEODRIVER=dummy \
    qemu-mipsel-static ./noughts >"$out" 2>&1) &
GAME=$!
PIDS+=("$GAME")
if ! waitwhile "$GAME" hasline "$out" "Well I tried loadskin"; then
    fail "run: the game never got past loading its skin"
else
    grep -q "Counts matched" "$out" || fail "run: the default skin did not load"
    grep -q "Failed to Load skin\|couldn't load the default skin" "$out" && fail "run: a skin failed to load"
    kill -TERM "$GAME"
fi
wait "$GAME"
status=$?
PIDS=()
[ "$status" = 0 ] || fail "run: ended with status $status after SIGTERM, not 0"
[ "$(tail -n1 "$out")" = "Good bye world, VEP quitting!" ] || fail "run: did not end through its own shutdown"
after=$(cd "$dir" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "run: wrote into its read-only folder: $(diff <(echo "$before") <(echo "$after") | head -n5)"

if [ "$FAILURES" -gt 0 ]; then
    echo "--- the game's output:" >&2
    tail -n 20 "$out" >&2
    echo "$FAILURES check(s) failed" >&2
    exit 1
fi
echo "OPK test passed"
