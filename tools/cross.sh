#!/usr/bin/env bash
# Cross-builds the game and its tests for an ARM or MIPS Linux handheld and
# runs the tests under qemu-user, with no binfmt_misc registration and
# nothing foreign installed into this machine.
#
#   bash tools/cross.sh aarch64|armhf|mipsel [--build-only]
#
# Builds into build-ARCH/ with Debian's cross compiler and the toolchain file
# cmake/toolchains/TRIPLET.cmake, against the sysroot that tools/sysroot.sh
# makes (and keeps) in build-sysroot/ARCH/.  --build-only stops after the
# build, for tools/port.sh.  JOBS=N sets the parallel jobs (default: all
# processors).
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
    aarch64) triplet=aarch64-linux-gnu ;;
    armhf) triplet=arm-linux-gnueabihf ;;
    mipsel) triplet=mipsel-linux-gnu ;;
    *)
        echo "usage: $0 aarch64|armhf|mipsel [--build-only]" >&2
        exit 2
        ;;
esac
arch=$1
test=yes
case "${2:-}" in
    "") ;;
    --build-only) test=no ;;
    *)
        echo "usage: $0 aarch64|armhf|mipsel [--build-only]" >&2
        exit 2
        ;;
esac

bash tools/deps.sh "g++-$triplet" qemu-user-static
bash tools/sysroot.sh "$arch"

build=build-$arch
jobs=${JOBS:-$(nproc)}
# Without debug information (nothing reads it under qemu, and writing it
# takes a sixth of the build), every warning an error as in the native
# builds of tools/test.sh.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$triplet.cmake" -DNOUGHTS_TESTS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"
[ "$test" = yes ] || exit 0

# The whole-program tests run the game in an X window, as a desktop runs it.
# The game's MIPS players are the OpenDingux handhelds, which have none: they
# run the OPK's static program on their framebuffer, and
# tests/opendingux/handheld_test.sh runs that whole on an emulated handheld.
# So on mipsel the suite is the unit tests.  On armhf too: no desktop
# package is made for it, and the port's armhf program runs whole on the
# stand-in firmware (tests/port/firmware_test.sh).  aarch64 runs them, as
# the arm64 package's players run the game: in an X window on classic SDL
# 1.2 from Debian 12.  Under qemu they cost a third of the step.
# The unit test programs run whole, as the classic pass runs them
# (tools/suite.sh): the emulator then starts once a shard instead of once a
# test, a quarter of the processor time of one process a test.
skip=()
[ "$arch" = aarch64 ] || skip=(--exclude '^program\.')
JOBS=$jobs bash tools/suite.sh "${skip[@]}" "$build"
