#!/usr/bin/env bash
# The port on a stand-in for the oldest firmware it is for: under qemu-user,
# for aarch64 and armhf, a root holding only Debian 11's glibc 2.31,
# libstdc++, libgcc_s, SDL2 2.0.14 with what SDL2 needs for an X11 window,
# and FreeType, libpng and zlib
# (tools/sysroot.sh --bullseye ARCH makes it: build-sysroot/bullseye-ARCH/
# firmware).  The launch script runs with the stand-in control.txt, the game
# loads nothing but the port's libraries and that root, plays a game to a
# win from the keyboard and ends with status 0 and no signal; before that,
# its window resized to each screen size PortMaster's reviewers test on
# (480x320, 640x480, 720x720, 1280x720) shows the 320x240 picture whole,
# aspect kept, centred and unsmoothed (tests/port/screenfit.py).  First the
# port's files are checked against the glibc floor, docs/handhelds.md's
# firmware table against the files, and the check itself against a library too new.
#
#   bash tests/port/firmware_test.sh
#
# KEEP_WORK=1 keeps the scratch folder.
root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/tools/deps.sh" qemu-user-static xvfb xdotool x11-apps imagemagick python3 clang lld patchelf libx11-dev >/dev/null
source "$root/tests/support/preamble.sh" firmware

# The device's roms folder, with the port in its ports folder.
roms=$WORK/roms
if ! bash "$root/tools/port.sh" "$roms/ports" >"$WORK/port.log" 2>&1; then
    cat "$WORK/port.log" >&2
    echo "FAIL: tools/port.sh failed" >&2
    exit 1
fi
game=$roms/ports/noughts

# --- the glibc floor -----------------------------------------------------------------
python3 "$root/tools/glibcfloor.py" check "$game" >"$WORK/floor.out" 2>&1 ||
    { fail "the port's files need more than the floor:"; cat "$WORK/floor.out" >&2; }

# docs/handhelds.md's table is the one the files give.
python3 "$root/tools/glibcfloor.py" table "$game" >"$WORK/table.md"
sed -n '/^| Firmware | glibc |/,/^$/p' "$root/docs/handhelds.md" | sed '/^$/d' >"$WORK/docs-table.md"
diff -u "$WORK/table.md" "$WORK/docs-table.md" >&2 ||
    fail "docs/handhelds.md's firmware table is not what 'python3 tools/glibcfloor.py table' prints for the port"

# A Debian 12 library among the port's is caught, and named.
toonew=$WORK/toonew
cp -r "$game" "$toonew"
cp -L "$root/build-sysroot/aarch64/root/lib/aarch64-linux-gnu/liblzma.so.5" "$toonew/libs.aarch64/liblzma.so.5"
python3 "$root/tools/glibcfloor.py" check "$toonew" >"$WORK/toonew.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "floor check of a Debian 12 liblzma: status $status, wanted 1"
grep -q -F "$toonew/libs.aarch64/liblzma.so.5 needs GLIBC_2.34, more than GLIBC_2.30" "$WORK/toonew.out" ||
    { fail "floor check of a Debian 12 liblzma: the file is not named"; cat "$WORK/toonew.out" >&2; }

# --- sdl12-compat's dlopen family, moved to older glibc's versions ----------------------
# arch | the architecture's first glibc version
firsts=("aarch64|GLIBC_2.17" "armhf|GLIBC_2.4")
for entry in "${firsts[@]}"; do
    IFS='|' read -r arch first <<<"$entry"
    lib=$game/libs.$arch/libSDL-1.2.so.0
    for sym in dlopen dlsym dlclose; do
        readelf --dyn-syms -W "$lib" | grep -q " UND $sym@$first " || fail "$arch: sdl12-compat's $sym is not bound to $first"
    done
    readelf -d "$lib" | grep -q "NEEDED.*\[libdl.so.2\]" || fail "$arch: sdl12-compat does not need libdl.so.2"
done

# tools/elfversion.py's refusals, on Debian 12's sdl12-compat.
compat=$root/build-sysroot/aarch64/compat/usr/lib/aarch64-linux-gnu/sdl12-compat/libSDL-1.2.so.0
echo "not an ELF file" >"$WORK/text"
# file | arguments | status | message
refusals=(
    "$compat|libc.so.6 GLIBC_2.99 GLIBC_2.17|1|it requires no version GLIBC_2.99 of libc.so.6"
    "$compat|libm.so.6 GLIBC_2.34 GLIBC_2.17|1|it requires no version GLIBC_2.34 of libm.so.6"
    "$compat|libc.so.6 GLIBC_2.34 GLIBC_2.30|1|GLIBC_2.30 is not in the dynamic string table"
    "$WORK/text|libc.so.6 GLIBC_2.34 GLIBC_2.17|1|not an ELF file"
    "$compat|libc.so.6 GLIBC_2.34|2|usage: "
)
for entry in "${refusals[@]}"; do
    IFS='|' read -r file args want message <<<"$entry"
    cp "$file" "$WORK/victim"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    python3 "$root/tools/elfversion.py" "$WORK/victim" $args >"$WORK/elfversion.out" 2>&1
    status=$?
    [ "$status" -eq "$want" ] || fail "elfversion.py $args: status $status, wanted $want"
    grep -q -F -- "$message" "$WORK/elfversion.out" || fail "elfversion.py $args: no message '$message'"
    cmp -s "$file" "$WORK/victim" || fail "elfversion.py $args: changed the file it refused"
done

# tools/elfdrop.py's refusals, on Debian 11's SDL_ttf and SDL_image.
sysroot=$root/build-sysroot/bullseye-aarch64/root/usr/lib/aarch64-linux-gnu
# file | dropped libraries | status | message
drops=(
    "$sysroot/libSDL_ttf-2.0.so.0|$sysroot/libjpeg.so.62|1|it needs nothing libjpeg.so.62 defines"
    "$sysroot/libSDL_image-1.2.so.0|$sysroot/libwebp.so.6 $sysroot/libSDL_ttf-2.0.so.0|1|it needs nothing libSDL_ttf-2.0.so.0 defines"
    "$sysroot/libSDL_image-1.2.so.0|$WORK/text|1|$WORK/text: not a little-endian ELF file"
    "$WORK/text|$sysroot/libtiff.so.5|1|not a little-endian ELF file"
    "$sysroot/libSDL_image-1.2.so.0||2|usage: "
)
for entry in "${drops[@]}"; do
    IFS='|' read -r file args want message <<<"$entry"
    cp -L "$file" "$WORK/victim"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    python3 "$root/tools/elfdrop.py" "$WORK/victim" $args >"$WORK/elfdrop.out" 2>&1
    status=$?
    [ "$status" -eq "$want" ] || fail "elfdrop.py ${args##*/}: status $status, wanted $want"
    grep -q -F -- "$message" "$WORK/elfdrop.out" || fail "elfdrop.py ${args##*/}: no message '$message'"
    cmp -s "$file" "$WORK/victim" || fail "elfdrop.py ${args##*/}: changed the file it refused"
done

# --- the game on the stand-in firmware --------------------------------------------------
# An X server of our own, as large as the largest handheld screen below.
startx 1280 720

# What a developer's own SDL settings would change goes; the game's window
# is drawn at its own size.
for var in $(compgen -e); do
    case $var in SDL_* | SDL12COMPAT_* | XDG_CONFIG_HOME | NOUGHTS_*) unset "$var" ;; esac
done
export SDL_AUDIODRIVER=dummy SDL12COMPAT_WINDOW_SCALING=1
# The stand-in collection, where the launch script looks for it.
mkdir -p "$WORK/share" "$WORK/home"
ln -s "$root/tests/port/stub-portmaster" "$WORK/share/PortMaster"

# The winning game of the first side, O, along the top row, from the middle
# square where the cursor starts: O 1, X 4, O 0, X 3, O 2.
moves=(a Up space Down b Up Left space Down b Up Left space)
# The O score block and the score colour of the default skin.
oblock=$(sed -n 's/^h[^=]*=//p' "$root/skins/default/config.txt" | tr ',' ' ')
read -r ox oy ow oh <<<"$(for n in $oblock; do printf '%d ' "$((10#$n))"; done)"
scorecolour=$(sed -n 's/^f[^=]*=//p' "$root/skins/default/config.txt" | tr -d ',')

# scorepixels NAME: how many pixels of the O score block show the score colour.
scorepixels() {
    local c=$scorecolour
    xwd -silent -id "$win" | convert xwd:- -crop "${ow}x${oh}+${ox}+${oy}" +repage -depth 8 rgb:- | od -An -tu1 -v -w3 |
        awk -v r=$((0x${c:0:2} >> 3)) -v g=$((0x${c:2:2} >> 2)) -v b=$((0x${c:4:2} >> 3)) \
            'int($1 / 8) == r && int($2 / 4) == g && int($3 / 8) == b { n++ } END { print n + 0 }'
}

# scored: whether O's score block shows the score.
scored() {
    [ "$(scorepixels)" -gt 0 ]
}

# kept SKIN: whether the port's conf/ folder keeps SKIN as the choice.
kept() {
    [ "$(cat "$game/conf/noughts/skin.txt" 2>/dev/null)" = "$1" ]
}

# capture FILE SIZE: the game window as FILE.png and raw FILE.rgb, when it
# has SIZE and something is drawn in it.
capture() {
    xwd -silent -id "$win" 2>/dev/null | convert xwd:- "$1.png" 2>/dev/null &&
        [ "$(identify -format %wx%h "$1.png")" = "$2" ] &&
        convert "$1.png" -depth 8 "rgb:$1.rgb" &&
        [ "$(tr -d '\0' <"$1.rgb" | head -c1 | wc -c)" -eq 1 ]
}

# fitted SIZE: whether the window shows, at SIZE, the game's 320x240
# picture ($WORK/picture) as a handheld's screen of that size would; says
# why not in $WORK/fit-SIZE.
fitted() {
    capture "$WORK/screen-$1" "$1" &&
        python3 "$root/tests/port/screenfit.py" "$WORK/picture.rgb" "$WORK/screen-$1.rgb" "${1%x*}" "${1#*x}" \
            >"$WORK/fit-$1" 2>&1
}

# fits SIZE: resizes the window to SIZE and waits for it to show the
# picture so, while the game runs.
fits() {
    # Whole on the X screen, where xwd can read all of it.
    xdotool windowmove "$win" 0 0 windowsize "$win" "${1%x*}" "${1#*x}"
    waitwhile "$launch" fitted "$1" && return 0
    [ -s "$WORK/fit-$1" ] || echo "no picture of that size" >"$WORK/fit-$1"
    return 1
}

# screens: the screens PortMaster's reviewers test ports on, each stood in
# for by the window at that size; sdl12-compat scales the 320x240 picture
# to fit.  Then back to 320x240 for the game.
screens() {
    local size
    waitwhile "$launch" capture "$WORK/picture" 320x240
    for size in 480x320 640x480 720x720 1280x720; do
        fits "$size" || fail "$what, a $size screen: $(cat "$WORK/fit-$size")"
    done
    fits 320x240 || fail "$what, back at 320x240: $(cat "$WORK/fit-320x240")"
}

# arch | triplet | emulator
devices=(
    "aarch64|aarch64-linux-gnu|qemu-aarch64-static"
    "armhf|arm-linux-gnueabihf|qemu-arm-static"
)
for entry in "${devices[@]}"; do
    IFS='|' read -r arch triplet qemu <<<"$entry"
    what="$arch on the stand-in firmware"
    fw=$root/build-sysroot/bullseye-$arch/firmware
    rm -rf "$game/log.txt" "$WORK/calls.log" "$game/conf"
    (cd "$WORK" && XDG_DATA_HOME="$WORK/share" HOME="$WORK/home" STUB_DIRECTORY="$roms" \
        STUB_LOG="$WORK/calls.log" STUB_ARCH="$arch" STUB_EMULATOR="$qemu -L $fw" \
        exec timeout -k 5 600 "$roms/ports/Noughts and Crosses.sh" >"$WORK/$arch.out" 2>&1) &
    launch=$!
    PIDS+=("$launch")
    win=
    waitwhile "$launch" hasline "$game/log.txt" "Well I tried loadskin" && win=$(xwindow "$launch")
    if [ -z "$win" ]; then
        fail "$what: no game window"
        cat "$WORK/$arch.out" >&2
        wait "$launch"
        continue
    fi
    pid=$(pgrep -f "^$qemu -L $fw $game/noughts.$arch\$" | head -n1)
    # Only the port's libraries and the stand-in's; sdl12-compat from the port.
    stray=$(grep -o '/[^ ]*\.so[.0-9]*$' "/proc/$pid/maps" | sort -u | grep -v -e "^$game/libs.$arch/" -e "^$fw/")
    [ -z "$stray" ] || fail "$what: libraries from outside the port and the firmware: $stray"
    grep -q "$game/libs.$arch/libSDL-1.2.so.0" "/proc/$pid/maps" || fail "$what: the port's sdl12-compat is not loaded"
    grep -q "$fw/usr/lib/$triplet/libSDL2-2.0.so.0" "/proc/$pid/maps" || fail "$what: the firmware's SDL2 is not loaded"
    # The mapper runs, so the game reads keys only and starts no joystick.
    tr '\0' '\n' <"/proc/$pid/environ" | grep -q -x "NOUGHTS_NO_JOYSTICK=1" ||
        fail "$what: the game runs without NOUGHTS_NO_JOYSTICK=1, as if no mapper ran"
    grep -q -F "Failed to Load skin" "$game/log.txt" && fail "$what: the skin fell back"
    grep -q -x "Trying to open font:skins/default/DejaVuSans-Bold.ttf" "$game/log.txt" ||
        fail "$what: the default skin's font was not opened"

    # One architecture is enough for the scaling, which is sdl12-compat's and SDL2's.
    [ "$arch" = aarch64 ] && screens

    xhelper focus "$win" "$launch" || fail "$what: the window did not take the keyboard"
    before=$(scorepixels)
    xdotool key --delay 100 "${moves[@]}" BackSpace
    # The score is drawn before the key after the win is reported, and may
    # reach the window a little later.
    waitwhile "$launch" hasline "$game/log.txt" "The 9 key was pressed!"
    waitwhile "$launch" scored
    after=$(scorepixels)
    { [ "$before" -eq 0 ] && [ "$after" -gt 0 ]; } ||
        fail "$what: O's score did not appear after its winning row ($before, then $after pixels of the score colour)"
    grep -q -x "Somehow managed to pick a used square!" "$game/log.txt" && fail "$what: a move went to a used square"
    went=$(sed -n 's/^Going to://p' "$game/log.txt" | tr '\n' ' ')
    [ "$went" = "1 4 1 0 3 0 2 " ] || fail "$what: the cursor went to '$went', wanted '1 4 1 0 3 0 2 '"

    # Back in setup mode R changes to the next skin, which the folder the
    # launch script binds keeps in the port's conf/ for the next start.
    # The choice is written after the new skin is drawn: wait for the file.
    xdotool key r
    waitwhile "$launch" kept chalk
    grep -q -x "Trying to open font:skins/chalk/DejaVuSerifCondensed-Bold.ttf" "$game/log.txt" ||
        fail "$what: R did not load the chalk skin"
    [ "$(cat "$game/conf/noughts/skin.txt" 2>/dev/null)" = chalk ] ||
        fail "$what: R did not keep the chalk skin in conf/noughts/skin.txt"

    xdotool key Return
    wait "$launch"
    status=$?
    [ "$status" -eq 0 ] || fail "$what: the launch script ended with status $status"
    # The log is written out once its tee has gone, after the script.
    logger=$(pgrep -f -x "tee $game/log.txt")
    while [ -n "$logger" ] && alive "$logger"; do
        nap 0.05
    done
    grep -q -F "uncaught target signal" "$WORK/$arch.out" && fail "$what: the game was ended by a signal"
    # pm_finish ends the key mapper, and bash may note that job's end after
    # the game's last line, as it would on a device.
    grep -v -E '^.*: line [0-9]+: +[0-9]+ (Killed|Terminated) +\$GPTOKEYB ' "$game/log.txt" | tail -n 1 |
        grep -q -x "Good bye world, VEP quitting!" ||
        { fail "$what: the game did not end with its goodbye"; tail -n 5 "$game/log.txt" >&2; }
done

finish
