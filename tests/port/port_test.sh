#!/usr/bin/env bash
# The port for today's ARM handhelds: lays it out and zips it with
# tools/port.sh --zip, and checks what the port collection and a device
# would meet.  The layout and the zip are the collection's, and so is the
# pull request tools/port.sh --pr lays out; the binaries are ARM executables
# of the right kind; every library they need is in the port or on the
# firmware, and each one in the port has its licence; port.json,
# gameinfo.xml, the screenshot and the key mapping say what they should; the
# launch script is the collection's template.  Then the launch script runs
# from the unpacked zip with the stand-in collection in
# tests/port/stub-portmaster: in the usual layout and in one where scripts
# and port folders live apart, the real game under qemu-user; and, with a
# recorder standing in for the game, on a device the collection knows and
# on one it does not.
#
#   bash tests/port/port_test.sh     (after tools/cross.sh, or it builds)
#
# KEEP_WORK=1 keeps the scratch folder.
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/preamble.sh" port
stub=$root/tests/port/stub-portmaster

bash "$root/tools/deps.sh" unzip imagemagick procps python3 file shellcheck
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
    "f|noughts/libs.aarch64/libjpeg.so.62" "f|noughts/licenses/libjpeg62-turbo.txt"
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
# What the firmwares provide: glibc, the C++ runtime, SDL2, and FreeType,
# libpng and zlib, which their SDL2_ttf and SDL2_image need.
firmware=" ld-linux-aarch64.so.1 ld-linux-armhf.so.3 libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0 librt.so.1 libstdc++.so.6 libgcc_s.so.1 libSDL2-2.0.so.0 libfreetype.so.6 libpng16.so.16 libz.so.1 "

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
    # Only what the game decodes: no TIFF or WebP decoders, nor what they need.
    shipped=$(cd "$game/libs.$arch" && echo *)
    [ "$shipped" = "libSDL-1.2.so.0 libSDL_image-1.2.so.0 libSDL_ttf-2.0.so.0 libjpeg.so.62" ] ||
        fail "$arch: libs.$arch holds $shipped"
    readelf -V "$game/libs.$arch/libSDL_image-1.2.so.0" | grep -q -e libtiff -e LIBTIFF &&
        fail "$arch: SDL_image still asks for a version of libtiff"
done

# A licence for each library the port holds: its package's copyright, named
# after the package, which names the library's project.
for lib in "$game"/libs.*/*; do
    name=${lib##*/}
    stem=$(echo "${name%%.so*}" | sed -e 's/^lib//' -e 's/[-.][0-9.]*$//' | tr 'A-Z' 'a-z' | tr -d -c 'a-z0-9')
    (cd "$game/licenses" && ls; cat ./*) | tr 'A-Z' 'a-z' | tr -d -c 'a-z0-9' | grep -q "$stem" ||
        fail "licences: none names $stem ($name)"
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
    expected="4|noughts.zip|Noughts and Crosses.sh,noughts/|None|Noughts and Crosses|noughts"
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
print(root.tag, len(games), *(g.findtext(k) or "" for k in ("path", "name", "genre", "image", "releasedate")),
      bool(g.findtext("desc")) and bool(g.findtext("developer")), sep="|")
' "$game/gameinfo.xml" 2>&1); then
    fail "gameinfo.xml: $info"
else
    released=$(python3 "$root/tools/news.py" date | tr -d -)T000000
    expected="gameList|1|./Noughts and Crosses.sh|Noughts and Crosses|Puzzle|./noughts/screenshot.png|$released|True"
    [ "$info" = "$expected" ] || fail "gameinfo.xml: '$info', wanted '$expected'"
fi

# The README names the version, CMakeLists.txt's, and nothing is left of
# the templates' placeholders.
grep -q -F "Noughts and Crosses $(python3 "$root/tools/news.py" version) is" "$game/README.md" ||
    fail "README.md does not name version $(python3 "$root/tools/news.py" version)"
! grep -n '@[A-Z]*@' "$game/README.md" "$game/gameinfo.xml" >&2 || fail "a placeholder is left in README.md or gameinfo.xml"

# --- the screenshot ----------------------------------------------------------------
# The preview picture at twice its size, each pixel a sharp 2x2 block.
size=$(identify -format '%wx%h' "$game/screenshot.png" 2>&1)
[ "$size" = 640x480 ] || fail "screenshot.png is '$size', wanted 640x480"
convert "$root/docs/images/default.png" -filter point -resize 200% "$WORK/sharp.png"
differ=$(compare -metric AE "$game/screenshot.png" "$WORK/sharp.png" null: 2>&1)
[ "$differ" = 0 ] || fail "screenshot.png: $differ pixels differ from docs/images/default.png doubled without smoothing"

# --- the key mapping ---------------------------------------------------------------
# Every control gptokeyb reads, once; those the game has no use for send
# nothing (\"), so none falls back to gptokeyb's own defaults.
mapping=(
    "up = up" "down = down" "left = left" "right = right"
    "a = a" "b = b" "x = x" "y = y" "l1 = l" "r1 = r"
    "start = enter" "back = backspace" "l3 = c"
)
for control in guide l2 r2 r3 left_analog_up left_analog_down left_analog_left left_analog_right \
    right_analog_up right_analog_down right_analog_left right_analog_right \
    a_hk b_hk x_hk y_hk l1_hk l2_hk r1_hk r2_hk; do
    mapping+=("$control = \\\"")
done
grep -v -e '^#' -e '^$' "$game/noughts.gptk" | LC_ALL=C sort >"$WORK/gptk.lines"
printf '%s\n' "${mapping[@]}" | LC_ALL=C sort >"$WORK/gptk.wanted"
diff -u "$WORK/gptk.wanted" "$WORK/gptk.lines" >"$WORK/gptk.diff" || { fail "noughts.gptk: not the mapping wanted"; cat "$WORK/gptk.diff" >&2; }
# Each value is a key gptokeyb knows, or \": it reads any other word as no
# key at all, silently.
keys=" \\\" up down left right space esc enter backspace tab home end pageup pagedown insert delete shift ctrl alt "
keys+=$(echo {a..z} {0..9} f{1..12} | sed 's/^/ /; s/$/ /')
while read -r control _ value; do
    [[ "$keys" == *" $value "* ]] || fail "noughts.gptk: $control sends '$value', no key gptokeyb knows"
done <"$WORK/gptk.lines"

# --- the launch script ---------------------------------------------------------------
# The collection's template: its header first, then at most two lines of
# comment together; the home folders left alone (bind_directories instead);
# a bare pm_finish last; no ShellCheck error; and hardly longer than the
# template.
script="$port/Noughts and Crosses.sh"
[ "$(head -n1 "$script")" = "#!/bin/bash" ] || fail "launch script: the first line is not #!/bin/bash"
[ "$(grep -v '^$' "$script" | sed -n 2p)" = 'XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}' ] ||
    fail "launch script: the template's header does not come first"
[ "$(grep -v '^$' "$script" | tail -n1)" = pm_finish ] || fail "launch script: the last line is not a bare pm_finish"
awk 'NR > 1 && /^[ \t]*#/ { if (++run == 3) { print NR; exit } } !/^[ \t]*#/ { run = 0 }' "$script" | grep -q . &&
    fail "launch script: three or more lines of comment together"
grep -n -E '(^|[[:space:]])(export[[:space:]]+)?(HOME|XDG_CONFIG_HOME)=' "$script" >&2 &&
    fail "launch script: sets HOME or XDG_CONFIG_HOME"
# The collection's checker holds scripts to ShellCheck's errors.
shellcheck -S error -s bash "$script" >&2 || fail "launch script: ShellCheck finds errors"
lines=$(grep -c -v -e '^$' -e '^[[:space:]]*#' "$script")
[ "$lines" -le 30 ] || fail "launch script: $lines lines of code, PortMaster's template has 26"

# --- the pull request -----------------------------------------------------------------
# PortMaster-New's ports/noughts/: the collection's files beside the script
# and noughts/, which holds the rest of what the zip does.
if ! bash "$root/tools/port.sh" --pr "$WORK/pr" >"$WORK/pr.log" 2>&1; then
    cat "$WORK/pr.log" >&2
    fail "pull request: tools/port.sh --pr failed"
else
    (cd "$WORK/pr" && find . -path ./ports/noughts/noughts -prune -o -print | LC_ALL=C sort | tr '\n' ' ') >"$WORK/pr.top"
    [ "$(cat "$WORK/pr.top")" = ". ./ports ./ports/noughts ./ports/noughts/Noughts and Crosses.sh ./ports/noughts/README.md ./ports/noughts/gameinfo.xml ./ports/noughts/port.json ./ports/noughts/screenshot.png " ] ||
        fail "pull request: holds $(cat "$WORK/pr.top")"
    for file in port.json README.md gameinfo.xml screenshot.png; do
        cmp -s "$WORK/pr/ports/noughts/$file" "$game/$file" || fail "pull request: $file is not the zip's"
    done
    (cd "$game" && find . -type f ! -name port.json ! -name README.md ! -name gameinfo.xml ! -name screenshot.png | LC_ALL=C sort) >"$WORK/pr.want"
    (cd "$WORK/pr/ports/noughts/noughts" && find . -type f | LC_ALL=C sort) >"$WORK/pr.got"
    diff -u "$WORK/pr.want" "$WORK/pr.got" >&2 || fail "pull request: noughts/ differs from the zip's"
fi

# --- the launch script, from the unpacked zip --------------------------------------
# unpack DEVICE SCRIPTS PORTS: unzips the release into a device's folders,
# the script into SCRIPTS and noughts/ into PORTS, and puts the stand-in
# collection where the script looks for it, in DEVICE/share/PortMaster.
unpack() {
    mkdir -p "$1/unzip" "$2" "$3" "$1/share" "$1/home"
    unzip -q "$port/noughts.zip" -d "$1/unzip"
    mv "$1/unzip/Noughts and Crosses.sh" "$2/"
    mv "$1/unzip/noughts" "$3/"
    rmdir "$1/unzip"
    ln -s "$stub" "$1/share/PortMaster"
}

# gone PID: waits up to five seconds for PID to end (or be a zombie).
gone() {
    local i
    for ((i = 0; i < 100; i++)); do
        alive "$1" || return 0
        nap 0.05
    done
    return 1
}

# The settings the script's environment would otherwise carry in.
unset XDG_CONFIG_HOME SDL_GAMECONTROLLERCONFIG NOUGHTS_NO_JOYSTICK SDL12COMPAT_SCALE_METHOD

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
    (cd "$device/$scripts" && XDG_DATA_HOME=$device/share HOME=$device/home STUB_DIRECTORY=$device/$roms \
        STUB_LOG=$device/calls.log STUB_ARCH=$arch STUB_CD=/ STUB_EMULATOR="$qemu -L $root/build-sysroot/$arch/root" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        exec timeout -k 5 600 "$script" >"$device/stdout" 2>"$device/stderr") &
    launcher=$!
    PIDS+=("$launcher")
    if ! waitwhile "$launcher" hasline "$dir/log.txt" "Well I tried loadskin"; then
        fail "$what: the game never got past loading its skin"
        cat "$dir/log.txt" "$device/stderr" >&2 2>/dev/null
        wait "$launcher"
        continue
    fi
    pid=$(pgrep -f "^$qemu -L [^ ]* $dir/noughts\.$arch\$" | head -n1)
    if [ -z "$pid" ]; then
        fail "$what: no game process under the launch script"
    else
        tr '\0' '\n' <"/proc/$pid/environ" >"$device/environ"
        for want in NOUGHTS_NO_JOYSTICK=1 SDL12COMPAT_SCALE_METHOD=nearest; do
            grep -q -x -F "$want" "$device/environ" || fail "$what: the game runs without $want"
        done
        grep -q -x "LD_LIBRARY_PATH=$dir/libs.$arch:.*" "$device/environ" || fail "$what: libs.$arch does not come first"
        [ "$(readlink "/proc/$pid/cwd")" = "$dir" ] || fail "$what: the game runs in $(readlink "/proc/$pid/cwd")"
        grep -q "$dir/libs.$arch/libSDL-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's libSDL-1.2.so.0 is not loaded"
        grep -q "$dir/libs.$arch/libSDL_image-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's SDL_image is not loaded"
        kill -TERM "$pid"
    fi
    wait "$launcher"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: launch script ended with status $status"
    # The log is written out once its tee has gone, after the script.
    logger=$(pgrep -f -x "tee $dir/log.txt")
    [ -z "$logger" ] || gone "$logger" || fail "$what: the log was never closed"
    # pm_finish ends the key mapper, and bash may note that job's end after
    # the game's last line, as it would on a device.
    grep -v -E '^.*: line [0-9]+: +[0-9]+ (Killed|Terminated) +\$GPTOKEYB ' "$dir/log.txt" | tail -n1 |
        grep -q -x -F "Good bye world, VEP quitting!" ||
        { fail "$what: the log does not end with the game's goodbye"; tail -n5 "$dir/log.txt" >&2; }
    # What reached the log reached the screen too.
    cmp -s "$dir/log.txt" "$device/stdout" || fail "$what: the screen did not get what the log got"
    # Where the game keeps its settings is the port's conf/noughts.
    [ "$(readlink "$device/home/.config/noughts")" = "$dir/conf/noughts" ] ||
        fail "$what: ~/.config/noughts is not bound to the port's conf/noughts"
    mapper=$(sed -n 's/^mapper //p' "$device/calls.log")
    IFS='|' read -r mapperpid mapperdir mapperargs <<<"$mapper"
    [ "${mapperdir:-}" = "$dir" ] || fail "$what: the mapper ran in '${mapperdir:-}'"
    [ "${mapperargs:-}" = "-1 noughts.$arch -c ./noughts.gptk" ] || fail "$what: the mapper got '${mapperargs:-}'"
    [ -n "${mapperpid:-}" ] && ! gone "$mapperpid" && { fail "$what: the mapper outlived the game"; kill -KILL "$mapperpid"; }
    calls=$(grep -v '^mapper ' "$device/calls.log" | tr '\n' '|')
    [ "$calls" = "mod_stub|get_controls|bind_directories $device/home/.config/noughts $dir/conf/noughts|pm_platform_helper $dir/noughts.$arch|pm_finish|" ] ||
        fail "$what: control.txt's helpers were called as '$calls'"
done

# With a recorder standing in for the game (it notes what it was started
# with): on a device the collection knows, and on one whose pad it does not
# know, where get_controls hands over the whole controller database, far
# more than one environment string may hold.
cat >"$WORK/fakegame" <<'FAKE'
#!/bin/sh
{
    echo "args=$*"
    echo "cwd=$(pwd)"
    echo "nojoystick=${NOUGHTS_NO_JOYSTICK-unset}"
    echo "conf=${XDG_CONFIG_HOME-unset}"
    echo "controllers=${SDL_GAMECONTROLLERCONFIG-unset}"
} >"$FAKE_LOG"
FAKE
chmod +x "$WORK/fakegame"
fake=$WORK/device-fake
unpack "$fake" "$fake/roms/ports" "$fake/roms/ports"
fakedir=$fake/roms/ports/noughts
# name | settings (space-separated)
devices=(
    "known pad|"
    "unknown pad|STUB_UNKNOWN=1"
)
for entry in "${devices[@]}"; do
    IFS='|' read -r name settings <<<"$entry"
    rm -f "$fake/calls.log" "$fake/game.log"
    # shellcheck disable=SC2086  # the settings are split on purpose
    (cd "$fake/roms/ports" && env XDG_DATA_HOME="$fake/share" HOME="$fake/home" STUB_DIRECTORY="$fake/roms" \
        STUB_LOG="$fake/calls.log" STUB_EMULATOR="$WORK/fakegame" FAKE_LOG="$fake/game.log" $settings \
        timeout -k 5 600 "./Noughts and Crosses.sh" >"$fake/stdout" 2>&1)
    [ "$(cat "$fake/game.log" 2>/dev/null)" = "args=$fakedir/noughts.aarch64
cwd=$fakedir
nojoystick=1
conf=unset
controllers=unset" ] || { fail "$name: the game was not started as it should be"; cat "$fake/game.log" "$fake/stdout" >&2 2>/dev/null; }
    grep -v '^mapper ' "$fake/calls.log" | tail -n1 | grep -q -x pm_finish || fail "$name: pm_finish was not the last call"
    mapperpid=$(sed -n 's/^mapper \([0-9]*\)|.*/\1/p' "$fake/calls.log")
    [ -n "$mapperpid" ] && ! gone "$mapperpid" && { fail "$name: the mapper outlived the game"; kill -KILL "$mapperpid"; }
done

# --- tools/port.sh's own errors ---------------------------------------------------------
# args | status | message
mkdir -p "$WORK/full" && touch "$WORK/full/something"
usage=(
    "|2|usage: "
    "a b|2|usage: "
    "--zip|2|usage: "
    "--tar $WORK/new|2|usage: "
    "--pr|2|usage: "
    "--zip --pr $WORK/new|2|usage: "
    "--help|0|bash tools/port.sh [--zip | --pr] DIR"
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
