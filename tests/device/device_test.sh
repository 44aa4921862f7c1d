#!/usr/bin/env bash
# The port on an emulated ARM handheld (tools/device.sh): qemu-system-aarch64
# with a virtio-gpu screen of one mode, a virtio keyboard, Debian 12's SDL2
# 2.26 and Debian 11's SDL2 2.0.14 as the firmwares, the game drawn through
# KMS/DRM by sdl12-compat and started by the launch script as a user with
# no terminal.  tests/device/port_test.py says what is checked.
#
#   bash tests/device/device_test.sh
#   bash tests/device/device_test.sh --bench
#
# --bench measures instead of testing: the idle game's wake-ups, processor
# time and quit on each firmware (tests/device/idle_bench.py; the one
# command for all handhelds is bench/idle-handheld.sh).
# DEVICE_CASES="bookworm:640x480 ..." runs only those cases; KEEP_WORK=1
# keeps the scratch folder (consoles, screendumps).  On a failure the
# handheld's console is printed and the screendump saved in
# build-device/failed/.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=
case ${1:-} in
    --bench) bench=1 ;;
    "") ;;
    *) echo "usage: $0 [--bench]" >&2 && exit 2 ;;
esac
bash "$root/tools/deps.sh" qemu-system-arm imagemagick python3 clang lld cpio kmod ${bench:+g++-aarch64-linux-gnu} >/dev/null
WORK=$(mktemp -d "${TMPDIR:-/tmp}/noughts-device.XXXXXX")
cleanup() {
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

for release in bookworm bullseye; do
    bash "$root/tools/device.sh" "$release" || { echo "FAIL: tools/device.sh $release failed" >&2; exit 1; }
done
if ! bash "$root/tools/port.sh" "$WORK/roms/ports" >"$WORK/port.log" 2>&1; then
    cat "$WORK/port.log" >&2
    echo "FAIL: tools/port.sh failed" >&2
    exit 1
fi

# The emulator's own quirk, made up for in the harness (see xrgb.c).
clang --target=aarch64-linux-gnu --sysroot="$root/build-sysroot/bullseye-aarch64/root" -fuse-ld=lld \
    -shared -fPIC -O2 -Wall -o "$root/build-device/xrgb.so" "$root/tests/device/xrgb.c" -ldl ||
    { echo "FAIL: the framebuffer relabelling library did not build" >&2; exit 1; }

if [ -n "$bench" ]; then
    aarch64-linux-gnu-g++ -std=c++17 -O2 -Wall -Wextra -static -o "$WORK/idlewatch" "$root/bench/idlewatch.cpp" ||
        { echo "FAIL: the idle counter did not build" >&2; exit 1; }
    python3 "$root/tests/device/idle_bench.py" "$WORK/roms/ports" "$WORK/idlewatch" "$WORK/cases"
    exit
fi

# The pictures the screen must show: the skin tool's preview of the skin.
# tools/test.sh names the native build's skin tool, which other steps are
# using meanwhile; run alone, this test brings that build up to date itself.
skintool=${NOUGHTS_SKIN_TOOL:-}
if [ -z "$skintool" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null && cmake --build "$root/build" -j"${JOBS:-3}" --target noughts-skin >/dev/null ||
        { echo "FAIL: the skin tool did not build" >&2; exit 1; }
    skintool=$root/build/noughts-skin
fi
(cd "$root" && "$skintool" preview default "$WORK/preview" >/dev/null) ||
    { echo "FAIL: the skin tool's preview failed" >&2; exit 1; }

python3 "$root/tests/device/port_test.py" "$WORK/roms/ports" "$WORK/preview" "$WORK/cases"
status=$?
if [ "$status" -ne 0 ]; then
    mkdir -p "$root/build-device/failed"
    find "$WORK/cases" -name 'failed-*.png' | while read -r shot; do
        cp "$shot" "$root/build-device/failed/$(basename "$(dirname "$shot")")-$(basename "$shot")"
    done
    echo "screendumps of the failures: $root/build-device/failed/" >&2
fi
exit "$status"
