#!/usr/bin/env bash
# The OPK's program on an emulated stand-in for an OpenDingux handheld, started
# as the handheld's launcher starts an app: the OPK mounted read-only, the
# program run from it by an unprivileged user in a session of its own with no
# terminal, stdin /dev/null, no mouse.  The machine is qemu-system-mipsel's
# malta with Debian's malta kernel, a KMS/DRM display (bochs-drm, whose fbdev
# emulation gives /dev/fb0, as the firmware's display driver does) and a PS/2
# keyboard read through evdev.  At each screen size (320x240, and 640x480 as
# on the RG350M) the test waits through QMP for the screen to equal the skin
# tool's preview of the opening screen, plays a game to a win with the keys
# the handheld's buttons send, waits for the screen to equal the preview of
# that win, presses Start and expects status 0.  Once more on a framebuffer
# of 16 bits a pixel in memory (vfb, its red in the low bits), which no
# emulated display offers: there it is read back after the game and compared.
#
#   bash tests/opendingux/handheld_test.sh
#   bash tests/opendingux/handheld_test.sh --bench
#
# --bench measures instead of testing, at 320x240 on KMS/DRM: the idle
# game's wake-ups, processor time and quit, counted inside the machine by
# bench/idlewatch.cpp (tests/opendingux/machine.py --bench; the one command
# for all handhelds is bench/idle-handheld.sh).  IDLE_SETTLE (seconds after
# the game's skin is loaded, default 10) and IDLE_SECONDS (default 20) set
# its times.
# The kernel, its modules and busybox are unpacked once into
# build-opendingux-machine/ and reused while their versions stay.  The game
# is built with tools/opk.sh (build-opk/), the previews with the host build
# (build/).  On a failure the guest console is printed and the last screen
# kept as build-opendingux-machine/failed-screen-DISPLAY.png.  KEEP_WORK=1
# keeps the scratch folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
bench=
case ${1:-} in
    --bench) bench=1 ;;
    "") ;;
    *) echo "usage: $0 [--bench]" >&2 && exit 2 ;;
esac
WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-handheld.XXXXXX")
cleanup() {
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

bash tools/deps.sh qemu-system-mips cpio kmod squashfs-tools imagemagick python3 >/dev/null

# --- the game, as the OPK holds it, and the pictures it must show -----------------
bash tools/opk.sh "$WORK/opk" >"$WORK/opk.log" 2>&1 || { cat "$WORK/opk.log" >&2; exit 1; }
if [ -n "$bench" ]; then
    mipsel-linux-gnu-g++ -march=mips32r2 -std=c++17 -O2 -Wall -Wextra -static \
        -o "$WORK/idlewatch" bench/idlewatch.cpp
fi
# tools/test.sh names the native build's skin tool, which other steps are
# using meanwhile; run alone, this test brings that build up to date itself.
skintool=${NOUGHTS_SKIN_TOOL:-}
if [ -z "$skintool" ] && [ -z "$bench" ]; then
    cmake -S . -B build >/dev/null
    cmake --build build -j"${JOBS:-$(nproc)}" --target noughts-skin >/dev/null
    skintool=build/noughts-skin
fi
[ -n "$bench" ] || "$skintool" preview default "$WORK/preview" >/dev/null
# The screens of the handhelds: 320x240, and 640x480 (the RG350M's), where
# each of the game's pixels is a 2x2 block, on KMS/DRM in XRGB8888; and
# 320x240 in 16 bits, on a framebuffer in memory.
displays=(bochs-320x240 bochs-640x480 vfb-320x240)
for size in 320x240 640x480; do
    [ -z "$bench" ] || break
    for picture in opening win-246; do
        convert "$WORK/preview/$picture.png" -filter point -resize "$size" -depth 8 "$WORK/$picture-$size.ppm"
    done
done

# --- the machine, cached ------------------------------------------------------------
cache=$root/build-opendingux-machine
export APT_CONFIG=$root/build-sysroot/mipsel/apt/apt.conf  # tools/opk.sh made it
# The mipsel step asks for the same sysroot meanwhile: hold its lock, shared,
# while reading its apt configuration (tools/sysroot.sh).
exec 8>"$root/build-sysroot/mipsel.lock"
flock -s 8
kernel_package=$(apt-cache depends linux-image-4kc-malta | awk '/Depends:/ { print $2; exit }')
version=${kernel_package#linux-image-}
# The display driver (bochs-drm), a framebuffer in memory (vfb), evdev, and
# the loop device and SquashFS that mount an OPK.
modules=(bochs vfb evdev loop squashfs)
wanted=$(apt-cache policy "$kernel_package" busybox-static | awk '/^[^ ]/ { p = $1 } /Candidate:/ { print p, $2 }')
wanted+=$'\n'"modules: ${modules[*]}"
if [ ! -f "$cache/stamp" ] || [ "$(cat "$cache/stamp")" != "$wanted" ]; then
    echo "== unpacking the emulated handheld's kernel and busybox ($version)"
    rm -rf "$cache"
    mkdir -p "$cache/debs" "$cache/unpacked" "$cache/base/bin" "$cache/base/lib/modules"
    (cd "$cache/debs" && apt-get -qq download "$kernel_package" busybox-static)
    for deb in "$cache/debs"/*.deb; do dpkg -x "$deb" "$cache/unpacked"; done
    cp "$cache/unpacked/boot/vmlinuz-$version" "$cache/vmlinuz"
    cp "$cache/unpacked/bin/busybox" "$cache/base/bin/"
    # The modules, each after what it needs, numbered in that order.
    depmod -b "$cache/unpacked" "$version"
    n=0
    for module in "${modules[@]}"; do
        modprobe -d "$cache/unpacked" -S "$version" --show-depends "$module" | awk '$1 == "insmod" { print $2 }'
    done | awk '!seen[$0]++' | while read -r file; do
        n=$((n + 1))
        cp "$file" "$cache/base/lib/modules/$(printf %02d "$n")-$(basename "$file")"
    done
    rm -rf "$cache/unpacked" "$cache/debs"
    echo "$wanted" >"$cache/stamp"
fi
exec 8>&-

# --- the initramfs: the machine, its init and the OPK ---------------------------
image=$WORK/image
cp -a "$cache/base" "$image"
mkdir -p "$image/etc" "$image/home/player" "$image/media/noughts" "$image/proc" "$image/sys" "$image/tmp" "$image/dev"
cp "$WORK/opk/noughts.opk" "$image/"
[ -z "$bench" ] || cp "$WORK/idlewatch" "$image/bin/"
cat >"$image/etc/passwd" <<'EOF'
root:x:0:0:root:/root:/bin/sh
player:x:1000:1000:player:/home/player:/bin/sh
EOF
cat >"$image/etc/group" <<'EOF'
root:x:0:
video:x:44:player
input:x:101:player
player:x:1000:
EOF
cat >"$image/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs tmp /tmp
for module in /lib/modules/*.ko; do
    case $module in *-vfb.ko) continue ;; esac
    insmod "$module" || echo "machine: cannot load $module"
done
# handheld.vfb=MODE: a framebuffer in memory alone, in a mode the emulated
# displays do not offer (16 bits), read back once the game has ended.
vfb=$(sed -n 's/.*handheld\.vfb=\([^ ]*\).*/\1/p' /proc/cmdline)
if [ -n "$vfb" ]; then
    insmod /lib/modules/*-vfb.ko vfb_enable=1 mode_option="$vfb" || echo "machine: cannot load vfb"
fi
# The kernel's text console would draw its cursor over the game; on the
# handheld the screen is the apps' alone.
for console in /sys/class/vtconsole/vtcon*; do
    grep -q "frame buffer" "$console/name" && echo 0 >"$console/bind"
done
# The devices as the firmware gives them: to the video and input groups.
for node in /dev/fb0 /dev/dri/card0; do [ -e "$node" ] && chgrp video "$node" && chmod 660 "$node"; done
for node in /dev/input/event*; do chgrp input "$node" && chmod 660 "$node"; done
chown player:player /home/player
# As the launcher runs an OPK: mounted read-only, the program started in the
# mount by another user than root, in a session of its own with no terminal.
mount -t squashfs -o loop,ro /noughts.opk /media/noughts || echo "machine: cannot mount the OPK"
cd /media/noughts
launch() { setsid su -s /bin/sh player -c "$1" </dev/null; }
# Who the game runs as, and its terminal (0: none), as the game itself sees them.
launch 'echo "machine: uid $(id -u), terminal $(cut -d" " -f7 /proc/self/stat)"'
# handheld.idle=SETTLE,SECONDS: the idle game measured (machine.py --bench).
idle=$(sed -n 's/.*handheld\.idle=\([^ ]*\).*/\1/p' /proc/cmdline)
if [ -n "$idle" ]; then
    /bin/idlewatch noughts /tmp/game.log "Well I tried loadskin" "${idle%,*}" "${idle#*,}" "VEP quitting" &
fi
( launch 'exec ./noughts' 2>&1
  echo $? >/tmp/status ) | while IFS= read -r line; do echo "game: $line"; echo "$line" >>/tmp/game.log; done
echo "machine: game status $(cat /tmp/status)"
if [ -n "$vfb" ]; then
    fb=/sys/class/graphics/fb0
    size=$(cat $fb/virtual_size)
    echo "machine: framebuffer ${size%,*}x${size#*,} $(cat $fb/bits_per_pixel) bits, lines of $(cat $fb/stride) bytes"
    head -c $(($(cat $fb/stride) * ${size#*,})) /dev/fb0 | base64
    echo "machine: framebuffer end"
fi
poweroff -f
EOF
chmod 755 "$image/init"
(cd "$image" && find . | cpio -o -H newc --quiet | gzip -1) >"$WORK/initrd.gz"

# --- the run ------------------------------------------------------------------------
# The presses of the preview's won game on the rising diagonal, in the keys of
# the handheld's buttons: A (left Ctrl) starts the game, the d-pad moves the
# cursor from the centre, B (left Alt) places.
keys=(ctrl right down down alt right alt right down alt down down alt right right down down alt)
if [ -n "$bench" ]; then
    mkdir -p "$WORK/bench"
    python3 tests/opendingux/machine.py --bench "$WORK/bench" "$cache/vmlinuz" "$WORK/initrd.gz" bochs-320x240 \
        "${IDLE_SETTLE:-10}" "${IDLE_SECONDS:-20}" || {
        echo "--- the emulated handheld's console:" >&2
        cat "$WORK/bench/console.log" >&2
        exit 1
    }
    exit 0
fi
started=$SECONDS
for display in "${displays[@]}"; do
    size=${display#*-}
    mkdir -p "$WORK/$display"
    if ! python3 tests/opendingux/machine.py "$WORK/$display" "$cache/vmlinuz" "$WORK/initrd.gz" "$display" \
        "$WORK/opening-$size.ppm" "$WORK/win-246-$size.ppm" "${keys[@]}"; then
        echo "--- the emulated handheld's console ($display):" >&2
        cat "$WORK/$display/console.log" >&2
        if [ -f "$WORK/$display/screen.ppm" ]; then
            convert "$WORK/$display/screen.ppm" "$cache/failed-screen-$display.png"
            echo "the last screen: $cache/failed-screen-$display.png" >&2
        fi
        exit 1
    fi
done
echo "OpenDingux handheld test passed ($((SECONDS - started)) s on the emulated machine)"
