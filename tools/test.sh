#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.  First the
# game is built for the original handheld's processor, as C++98 without a
# warning, and checked for instructions that processor lacks, and the
# handheld's toolchain file is driven with stand-in tools.  Then the suite
# runs on classic SDL 1.2, once more on the same build on sdl12-compat (SDL
# 1.2 over SDL 2, what today's distributions ship), once more built with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, once with
# char unsigned as on ARM, and once each cross-built for aarch64 and armhf
# under qemu-user; then it lays out the port for today's ARM handhelds and
# tests it; last it cross-builds for mipsel under qemu-user, makes and
# tests the OPK for the OpenDingux handhelds and plays it on an emulated
# one.  NOUGHTS_COMPAT_LIBDIR names another folder holding sdl12-compat's
# libSDL-1.2.so.0; JOBS=N limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=${JOBS:-$(nproc)}

bash tools/armv4t-check.sh
bash tools/open2x-toolchain-check.sh

cmake -S . -B build
cmake --build build -j"$jobs"

# Each pass names its runtime; a test checks that the tests and the game
# really run on it, so a missing sdl12-compat fails the second pass instead
# of turning it into a copy of the first.
NOUGHTS_EXPECT_SDL=classic ctest --test-dir build --output-on-failure -j"$jobs"

compat=${NOUGHTS_COMPAT_LIBDIR:-/usr/lib/$(gcc -print-multiarch)/sdl12-compat}
started=$SECONDS
NOUGHTS_EXPECT_SDL=compat LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
    ctest --test-dir build --output-on-failure -j"$jobs"
echo "sdl12-compat pass: $((SECONDS - started)) s"

# Every shipped skin must pass the skin checker without a warning, checked as
# a skin author checks it: from the game's folder as it is installed.
rm -rf build/skincheck
cmake --install build --prefix build/skincheck >/dev/null
(cd build/skincheck && skins=(skins/*/) && ./noughts-skin check --strict "${skins[@]%/}")

# On classic SDL 1.2 only: the game's own memory use is the same on both
# runtimes (docs/testing.md says more).  Leaks of the libraries themselves are
# named in tools/lsan.supp; none of ours.
(
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    cmake -S . -B build-sanitize -DNOUGHTS_SANITIZE=ON
    cmake --build build-sanitize -j"$jobs"
    NOUGHTS_EXPECT_SDL=classic ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
)

# ARM's char is unsigned; the whole suite with it so, natively, is cheap.
started=$SECONDS
cmake -S . -B build-unsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char
cmake --build build-unsigned-char -j"$jobs"
NOUGHTS_EXPECT_SDL=classic ctest --test-dir build-unsigned-char --output-on-failure -j"$jobs"
echo "unsigned char pass: $((SECONDS - started)) s"

# The ARM builds, their tests run under qemu-user, and the port made of them.
export JOBS=$jobs
for arch in aarch64 armhf; do
    started=$SECONDS
    bash tools/cross.sh "$arch"
    echo "$arch pass under qemu: $((SECONDS - started)) s"
done
bash tools/deps.sh file python3
bash tests/port/port_test.sh

# The skin maker: the shipped skins made again from their descriptions come
# out byte for byte as committed, so a description and its skin cannot drift
# apart (about 3 s).
bash tests/skins/mkskin_test.sh

# The skin guide's quick start, followed to the letter in a fresh copy of the
# repository (about 40 s), and the package as tools/package.sh builds it,
# hardened and without the tests, checked by lintian (about 50 s).
started=$SECONDS
bash tests/guide/quickstart_test.sh
deb=$(bash tools/package.sh | tail -n 1)
lintian --fail-on error,warning "$deb"
echo "quick start and package: $((SECONDS - started)) s"

# The OpenDingux handhelds: the suite cross-built for mipsel under qemu-user,
# then the OPK made and tested.
started=$SECONDS
bash tools/cross.sh mipsel
echo "mipsel pass under qemu: $((SECONDS - started)) s"
started=$SECONDS
bash tests/opk/opk_test.sh
echo "OPK test: $((SECONDS - started)) s"

# The OPK's program on an emulated OpenDingux stand-in (qemu-system-mipsel,
# KMS/DRM's /dev/fb0 and an evdev keyboard), started as the launcher starts
# it: another user than root, no terminal.  It alone catches a game that
# cannot start, draw or read its buttons there.  About 65 s on two cores
# with the kernel fetched, 55 s with it cached in build-opendingux-machine/.
started=$SECONDS
bash tests/opendingux/handheld_test.sh
echo "OpenDingux handheld test: $((SECONDS - started)) s"

# The port on a stand-in for the oldest firmware (Debian 11's glibc and
# SDL2 under qemu-user, both ARM builds), after the check that no shipped
# file needs a newer glibc than 2.30; on aarch64 also the picture scaled to
# the four screen sizes PortMaster's reviewers test on (about 15 s of it).
started=$SECONDS
bash tests/port/firmware_test.sh
echo "firmware stand-in test: $((SECONDS - started)) s"

# The port on an emulated ARM handheld (qemu-system-aarch64, TCG): drawn
# through KMS/DRM by the firmware's SDL2 (Debian 11's 2.0.14 and Debian 12's
# 2.26), keys from a virtio keyboard, started by the launch script as a user
# with no terminal.  Alone it catches what only a handheld's display path
# shows: a black screen, a picture scaled wrong, a crash at quit.  The kernel
# and roots are built once into build-device/ (about 1 min, cached); six
# boots, two at a time, about 5 min on two cores (5.5 min with the port
# rebuilt).
started=$SECONDS
bash tests/device/device_test.sh
echo "emulated handheld test: $((SECONDS - started)) s"
