#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once as
# shipped, once more built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer.  First the game is built for the original
# handheld's processor, as C++98 without a warning, and checked for
# instructions that processor lacks, and the handheld's toolchain file is
# driven with stand-in tools.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)

bash tools/armv4t-check.sh
bash tools/open2x-toolchain-check.sh

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Every shipped skin must pass the skin checker without a warning, checked as
# a skin author checks it: from the game's folder as it is installed.
rm -rf build/skincheck
cmake --install build --prefix build/skincheck >/dev/null
(cd build/skincheck && skins=(skins/*/) && ./noughts-skin check --strict "${skins[@]%/}")

# Leaks of the libraries themselves are named in tools/lsan.supp; none of ours.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-sanitize -DNOUGHTS_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
