#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# shipped, once more built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, once with char unsigned as on ARM, and once
# each cross-built for aarch64 and armhf under qemu-user; then lays out the
# port for today's ARM handhelds and tests it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=${JOBS:-$(nproc)}

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Leaks of the libraries themselves are named in tools/lsan.supp; none of ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-sanitize -DNOUGHTS_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# ARM's char is unsigned; the whole suite with it so, natively, is cheap.
cmake -S . -B build-unsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char
cmake --build build-unsigned-char -j"$jobs"
ctest --test-dir build-unsigned-char --output-on-failure -j"$jobs"

# The ARM builds, their tests run under qemu-user, and the port made of them.
export JOBS=$jobs
bash tools/cross.sh aarch64
bash tools/cross.sh armhf
bash tools/deps.sh file python3
bash tests/port/port_test.sh
