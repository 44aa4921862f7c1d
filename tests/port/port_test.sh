#!/usr/bin/env bash
# The port for today's ARM handhelds: lays it out and zips it with
# tools/port.sh --zip, and checks what the port collection and a device
# would meet.  The layout and the zip are the collection's; the binaries are
# ARM executables of the right kind; every library they need is in the port
# or on the firmware; port.json, gameinfo.xml, the screenshot and the key
# mapping say what they should.  Then the launch script runs from the
# unpacked zip with the stand-in collection in tests/port/stub-portmaster:
# in the usual layout and in one where scripts and port folders live apart,
# the real game under qemu-user; and, with a recorder standing in for the
# game, each way the mapper can fail and each way the start can go wrong.
#
#   bash tests/port/port_test.sh     (after tools/cross.sh, or it builds)
#
# KEEP_WORK=1 keeps the scratch folder.
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/preamble.sh" port
stub=$root/tests/port/stub-portmaster

bash "$root/tools/deps.sh" unzip imagemagick procps python3 file
port=$WORK/port
if ! bash "$root/tools/port.sh" --zip "$port" >"$WORK/port.log" 2>&1; then
    cat "$WORK/port.log" >&2
    echo "FAIL: tools/port.sh failed" >&2
    exit 1
fi
game=$port/noughts

# --- layout ---------------------------------------------------------------------
# kind | path
layout=(
    "x|Noughts and Crosses.sh"
    "f|noughts/port.json" "f|noughts/README.md" "f|noughts/screenshot.png" "f|noughts/gameinfo.xml"
    "x|noughts/noughts.aarch64" "x|noughts/noughts.armhf"
    "f|noughts/quib.ttf" "f|noughts/skins/default/config.txt" "f|noughts/noughts.gptk"
    "f|noughts/licenses/LICENSE-noughts.txt" "f|noughts/licenses/LICENSE-DejaVu.txt"
    "f|noughts/skins/default/LICENSE-font.txt" "f|noughts/licenses/libsdl1.2-compat.txt"
    "f|noughts/libs.aarch64/libSDL-1.2.so.0" "f|noughts/libs.armhf/libSDL-1.2.so.0"
    "f|noughts/libs.aarch64/libSDL_image-1.2.so.0" "f|noughts/libs.armhf/libSDL_ttf-2.0.so.0"
)
for entry in "${layout[@]}"; do
    kind=${entry%%|*} path=${entry#*|}
    [ -f "$port/$path" ] || { fail "layout: $path missing"; continue; }
    [ "$kind" = x ] && [ ! -x "$port/$path" ] && fail "layout: $path is not executable"
done
cmp -s "$game/licenses/LICENSE-noughts.txt" "$root/LICENSE" || fail "layout: the game's licence is not LICENSE"
# The collection finds a port by its folder's port.json; nothing else lies loose.
for path in "$port"/* "$port"/.[!.]*; do
    case ${path##*/} in
        "Noughts and Crosses.sh" | noughts | noughts.zip | ".[!.]*") ;;
        *) fail "layout: ${path##*/} lies loose beside the port" ;;
    esac
done

# --- the zip --------------------------------------------------------------------
# Holds exactly the layout, the launch script still executable.
(cd "$port" && find "Noughts and Crosses.sh" noughts -type f | LC_ALL=C sort) >"$WORK/laid-out"
if ! unzip -Z1 "$port/noughts.zip" >"$WORK/zipped.all" 2>"$WORK/unzip.err"; then
    fail "zip: unzip cannot list noughts.zip: $(cat "$WORK/unzip.err")"
else
    grep -v '/$' "$WORK/zipped.all" | LC_ALL=C sort >"$WORK/zipped"
    diff -u "$WORK/laid-out" "$WORK/zipped" >"$WORK/zip.diff" || { fail "zip: differs from the layout"; cat "$WORK/zip.diff" >&2; }
    [ "$(cut -d/ -f1 "$WORK/zipped.all" | sort -u | tr '\n' '|')" = "Noughts and Crosses.sh|noughts|" ] ||
        fail "zip: top level is not the script and noughts/"
    unzip -Z "$port/noughts.zip" "Noughts and Crosses.sh" | grep -q '^-rwxr-xr-x' ||
        fail "zip: the launch script is not stored executable"
fi
# The same sources make the same zip.
if bash "$root/tools/port.sh" --zip "$WORK/again" >"$WORK/again.log" 2>&1; then
    cmp -s "$port/noughts.zip" "$WORK/again/noughts.zip" || fail "zip: a second run made a different zip"
else
    fail "zip: a second run of tools/port.sh failed"; cat "$WORK/again.log" >&2
fi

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
print(p["version"], p["name"], ",".join(p["items"]), p["items_opt"], a["title"], ",".join(a["porter"]),
      ",".join(a["genres"]), a["rtr"], a["exp"], a["runtime"], a["reqs"], a["image"], ",".join(a["arch"]),
      a["min_glibc"], bool(a["desc"]) and bool(a["inst"]), sep="|")
' "$game/port.json" 2>&1); then
    fail "port.json: $json"
else
    expected="4|noughts.zip|Noughts and Crosses.sh,noughts/|None|Noughts and Crosses|the Noughts and Crosses authors"
    expected+="|puzzle|True|False|[]|[]|{}|aarch64,armhf|$newest|True"
    [ "$json" = "$expected" ] || fail "port.json: '$json', wanted '$expected'"
fi

# --- gameinfo.xml ------------------------------------------------------------------
# Well-formed, naming the launch script and a picture the zip holds.
if ! info=$(python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
games = root.findall("game")
g = games[0]
print(root.tag, len(games), *(g.findtext(k) or "" for k in ("path", "name", "genre", "image")),
      bool(g.findtext("desc")) and bool(g.findtext("developer")), sep="|")
' "$game/gameinfo.xml" 2>&1); then
    fail "gameinfo.xml: $info"
else
    expected="gameList|1|./Noughts and Crosses.sh|Noughts and Crosses|Puzzle|./noughts/screenshot.png|True"
    [ "$info" = "$expected" ] || fail "gameinfo.xml: '$info', wanted '$expected'"
fi

# --- the screenshot ----------------------------------------------------------------
# The preview picture at twice its size, each pixel a sharp 2x2 block.
size=$(identify -format '%wx%h' "$game/screenshot.png" 2>&1)
[ "$size" = 640x480 ] || fail "screenshot.png is '$size', wanted 640x480"
convert "$root/docs/images/default.png" -filter point -resize 200% "$WORK/sharp.png"
differ=$(compare -metric AE "$game/screenshot.png" "$WORK/sharp.png" null: 2>&1)
[ "$differ" = 0 ] || fail "screenshot.png: $differ pixels differ from docs/images/default.png doubled without smoothing"

# --- the key mapping ---------------------------------------------------------------
# Every control gptokeyb reads, once; those the game has no use for send nothing,
# so none falls back to gptokeyb's own defaults.
mapping=(
    "up = up" "down = down" "left = left" "right = right"
    "a = a" "b = b" "x = x" "y = y" "l1 = l" "r1 = r"
    "start = enter" "back = backspace" "l3 = c"
)
for control in guide l2 r2 r3 left_analog_up left_analog_down left_analog_left left_analog_right \
    right_analog_up right_analog_down right_analog_left right_analog_right \
    a_hk b_hk x_hk y_hk l1_hk l2_hk r1_hk r2_hk; do
    mapping+=("$control = \\\"\\\"")
done
grep -v -e '^#' -e '^$' "$game/noughts.gptk" | LC_ALL=C sort >"$WORK/gptk.lines"
printf '%s\n' "${mapping[@]}" | LC_ALL=C sort >"$WORK/gptk.wanted"
diff -u "$WORK/gptk.wanted" "$WORK/gptk.lines" >"$WORK/gptk.diff" || { fail "noughts.gptk: not the mapping wanted"; cat "$WORK/gptk.diff" >&2; }

# --- the launch script, from the unpacked zip --------------------------------------
# unpack DEVICE SCRIPTS PORTS: unzips the release into a device's folders,
# the script into SCRIPTS and noughts/ into PORTS.
unpack() {
    mkdir -p "$1/unzip" "$2" "$3"
    unzip -q "$port/noughts.zip" -d "$1/unzip"
    mv "$1/unzip/Noughts and Crosses.sh" "$2/"
    mv "$1/unzip/noughts" "$3/"
    rmdir "$1/unzip"
}

# gone PID: waits up to five seconds for PID to end (or be a zombie).
gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        [ -d "/proc/$1" ] && [ "$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != Z ] || return 0
        sleep 0.05
    done
    return 1
}

# The real game, under qemu.  The usual layout has the script beside
# noughts/ in roms/ports; muOS keeps scripts in ROMS/Ports, apart from the
# port folders, and there the script is also started by a relative path
# while control.txt's get_controls moves to another folder.
# arch | emulator | folder of scripts | roms folder ($directory) | how the script is named
layouts=(
    "aarch64|qemu-aarch64-static|roms/ports|roms|absolute"
    "armhf|qemu-arm-static|ROMS/Ports|mnt/mmc|relative"
)
for entry in "${layouts[@]}"; do
    IFS='|' read -r arch qemu scripts roms naming <<<"$entry"
    device=$WORK/device-$arch
    unpack "$device" "$device/$scripts" "$device/$roms/ports"
    dir=$device/$roms/ports/noughts
    what="$arch, script in $scripts"
    script="$device/$scripts/Noughts and Crosses.sh"
    [ "$naming" = relative ] && script="./Noughts and Crosses.sh"
    (cd "$device/$scripts" && NOUGHTS_CONTROL_DIR=$stub STUB_DIRECTORY=$device/$roms STUB_LOG=$device/calls.log \
        STUB_ARCH=$arch STUB_CD=/ NOUGHTS_LAUNCHER="$qemu -L $root/build-sysroot/$arch/root" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 120 "$script" >"$device/stdout" 2>"$device/stderr") &
    launcher=$!
    PIDS+=("$launcher")
    if ! waitwhile "$launcher" hasline "$dir/log.txt" "Well I tried loadskin"; then
        fail "$what: the game never got past loading its skin"
        cat "$dir/log.txt" "$device/stderr" >&2 2>/dev/null
        wait "$launcher"
        continue
    fi
    shell=$(pgrep -P "$launcher" | head -n1)
    pid=$(pgrep -P "$shell" -f "noughts\.$arch\$" | head -n1)
    if [ -z "$pid" ]; then
        fail "$what: no game process under the launch script"
    else
        tr '\0' '\n' <"/proc/$pid/environ" >"$device/environ"
        for want in NOUGHTS_NO_JOYSTICK=1 XDG_CONFIG_HOME="$dir/conf" SDL12COMPAT_SCALE_METHOD=nearest; do
            grep -q -x -F "$want" "$device/environ" || fail "$what: the game runs without $want"
        done
        [ -d "$dir/conf" ] || fail "$what: no conf folder in the port"
        [ "$(readlink "/proc/$pid/cwd")" = "$dir" ] || fail "$what: the game runs in $(readlink "/proc/$pid/cwd")"
        grep -q "$dir/libs.$arch/libSDL-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's libSDL-1.2.so.0 is not loaded"
        grep -q "$dir/libs.$arch/libSDL_image-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's SDL_image is not loaded"
        kill -TERM "$pid"
    fi
    wait "$launcher"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: launch script ended with status $status"
    tail -n2 "$dir/log.txt" | head -n1 | grep -q -x -F "Good bye world, VEP quitting!" ||
        { fail "$what: the log does not end with the game's goodbye"; tail -n5 "$dir/log.txt" >&2; }
    tail -n1 "$dir/log.txt" | grep -q -x -F "Noughts and Crosses: ended with status 0" ||
        fail "$what: the log does not end with the game's status"
    # What reached the log reached the screen too.
    cmp -s "$dir/log.txt" "$device/stdout" || fail "$what: the screen did not get what the log got"
    mapper=$(sed -n 's/^mapper //p' "$device/calls.log")
    IFS='|' read -r mapperpid mapperdir mapperargs <<<"$mapper"
    [ "${mapperdir:-}" = "$dir" ] || fail "$what: the mapper ran in '${mapperdir:-}'"
    [ "${mapperargs:-}" = "-1 noughts.$arch -c ./noughts.gptk" ] || fail "$what: the mapper got '${mapperargs:-}'"
    [ -n "${mapperpid:-}" ] && ! gone "$mapperpid" && { fail "$what: the mapper outlived the game"; kill -KILL "$mapperpid"; }
    calls=$(grep -v '^mapper ' "$device/calls.log" | tr '\n' '|')
    [ "$calls" = "mod_stub|get_controls|pm_platform_helper $dir/noughts.$arch|pm_finish|" ] ||
        fail "$what: control.txt's helpers were called as '$calls'"
done

# With a recorder standing in for the game (it notes what it was started
# with, then ends with FAKE_STATUS): the mapper's cases and the start's.
cat >"$WORK/fakegame" <<'FAKE'
#!/bin/sh
{
    echo "args=$*"
    echo "cwd=$(pwd)"
    echo "nojoystick=${NOUGHTS_NO_JOYSTICK-unset}"
    echo "conf=${XDG_CONFIG_HOME-unset}"
    [ -d "${XDG_CONFIG_HOME-}" ] && echo "conf made"
} >"$FAKE_LOG"
exit "${FAKE_STATUS:-0}"
FAKE
chmod +x "$WORK/fakegame"
fake=$WORK/device-fake
unpack "$fake" "$fake/roms/ports" "$fake/roms/ports"
fakedir=$fake/roms/ports/noughts
mkdir -p "$fake/bin"
cat >"$fake/bin/uname" <<'UNAME'
#!/bin/sh
[ "$1" = -m ] && echo aarch64 || exec /bin/uname "$@"
UNAME
chmod +x "$fake/bin/uname"

# runfake NAME SETTINGS...: runs the script with the recorder as the game and
# the stand-in collection set by SETTINGS (NAME=VALUE); sets STATUS.  The
# script is started by a relative path and get_controls moves elsewhere, as
# on some firmwares; the game's joystick switch is on beforehand, so a
# script that fails to turn it off is seen.
runfake() {
    rm -f "$fake/calls.log" "$fake/game.log" "$fakedir/log.txt"
    rm -rf "$fakedir/conf"
    (cd "$fake/roms/ports" && env PATH="$fake/bin:$PATH" NOUGHTS_CONTROL_DIR="$stub" STUB_DIRECTORY="$fake/roms" \
        STUB_LOG="$fake/calls.log" STUB_CD=/ NOUGHTS_LAUNCHER="$WORK/fakegame" FAKE_LOG="$fake/game.log" \
        NOUGHTS_NO_JOYSTICK=1 "${@:2}" timeout -k 5 60 "./Noughts and Crosses.sh" \
        >"$fake/stdout" 2>"$fake/stderr")
    STATUS=$?
}

# name | settings (space-separated) | joystick switch the game gets | a log line
mappers=(
    "mapper runs||1|"
    "no GPTOKEYB|STUB_GPTOKEYB=|unset|Noughts and Crosses: control.txt sets no GPTOKEYB; no key mapper, the game reads the pad itself"
    "mapper missing|STUB_GPTOKEYB=$WORK/none/gptokeyb|unset|Noughts and Crosses: the key mapper '$WORK/none/gptokeyb' is missing; the game reads the pad itself"
    "mapper ends at once|STUB_MAPPER=exit|unset|Noughts and Crosses: the key mapper $stub/gptokeyb ended at once (status 3); the game reads the pad itself"
    "mapper ignores SIGTERM|STUB_MAPPER=deaf|1|"
    "mapper under sudo ignores SIGTERM|STUB_ESUDO=$stub/sudo STUB_MAPPER=deaf|1|"
)
for entry in "${mappers[@]}"; do
    IFS='|' read -r name settings joystick line <<<"$entry"
    # shellcheck disable=SC2086  # the settings are split on purpose
    runfake "$name" $settings
    [ "$STATUS" -eq 0 ] || fail "$name: status $STATUS"
    grep -q -x "nojoystick=$joystick" "$fake/game.log" 2>/dev/null ||
        fail "$name: the game got NOUGHTS_NO_JOYSTICK '$(sed -n 's/^nojoystick=//p' "$fake/game.log" 2>/dev/null)', wanted '$joystick'"
    [ -z "$line" ] || grep -q -x -F "$line" "$fakedir/log.txt" || fail "$name: the log does not say '$line'"
    [ -z "$line" ] || grep -q -x -F "$line" "$fake/stdout" || fail "$name: the screen does not say '$line'"
    mapperpid=$(sed -n 's/^mapper \([0-9]*\)|.*/\1/p' "$fake/calls.log")
    [ -n "$mapperpid" ] && ! gone "$mapperpid" && { fail "$name: the mapper outlived the game"; kill -KILL "$mapperpid"; }
done

# name | settings | status | game ran | a log line
starts=(
    "conf made|STUB_ARCH=aarch64|0|yes|"
    "game's status passed on|FAKE_STATUS=5|5|yes|Noughts and Crosses: ended with status 5"
    "control.txt fails|STUB_FAIL=4|0|yes|Noughts and Crosses: $stub/control.txt failed with status 4; going on with what it set"
    "no DEVICE_ARCH|STUB_ARCH=|0|yes|Noughts and Crosses: control.txt sets no DEVICE_ARCH; uname -m says aarch64, so aarch64"
    "no build|STUB_ARCH=x86_64|1|no|Noughts and Crosses: no build for this processor: x86_64"
    "no port folder at /\$directory/ports|STUB_DIRECTORY=$WORK/elsewhere|0|yes|Noughts and Crosses: no port folder at '$WORK/elsewhere/ports/noughts' (directory='${WORK#/}/elsewhere'); using $fake/roms/ports/noughts"
)
for entry in "${starts[@]}"; do
    IFS='|' read -r name settings want ran line <<<"$entry"
    # shellcheck disable=SC2086  # the settings are split on purpose
    runfake "$name" $settings
    [ "$STATUS" -eq "$want" ] || fail "$name: status $STATUS, wanted $want"
    [ -z "$line" ] || grep -q -x -F "$line" "$fakedir/log.txt" || fail "$name: the log does not say '$line'"
    if [ "$ran" = yes ]; then
        [ "$(cat "$fake/game.log" 2>/dev/null)" = "args=./noughts.aarch64
cwd=$fakedir
nojoystick=1
conf=$fakedir/conf
conf made" ] || { fail "$name: the game was not started as it should be"; cat "$fake/game.log" >&2 2>/dev/null; }
    else
        [ ! -e "$fake/game.log" ] || fail "$name: the game was started"
    fi
    tail -n1 "$fake/calls.log" | grep -q -x pm_finish || fail "$name: pm_finish was not the last call"
done

# Without the collection the script knows only the folder beside it: the
# terminal and the log there say why.
rm -f "$fakedir/log.txt"
(cd "$WORK" && NOUGHTS_CONTROL_DIR="$WORK/none" "$fakedir/../Noughts and Crosses.sh" >"$WORK/stdout" 2>"$WORK/stderr")
status=$?
[ "$status" -eq 1 ] || fail "no control.txt: status $status, wanted 1"
grep -q -F "no control.txt in $WORK/none; install PortMaster first" "$WORK/stderr" || fail "no control.txt: no message"
grep -q -F "no control.txt in $WORK/none; install PortMaster first" "$fakedir/log.txt" || fail "no control.txt: not in the log"

# --- tools/port.sh's own errors ---------------------------------------------------------
# args | status | message
mkdir -p "$WORK/full" && touch "$WORK/full/something"
usage=(
    "|2|usage: "
    "a b|2|usage: "
    "--zip|2|usage: "
    "--tar $WORK/new|2|usage: "
    "--help|0|bash tools/port.sh [--zip] DIR"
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
[ ! -e "$WORK/new" ] || fail "port.sh made its folder despite a wrong option"

finish
