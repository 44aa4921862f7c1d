#!/usr/bin/env bash
# Installs what is missing, builds what the Debian package holds (the game,
# the skin tool, the icon, the manual pages; not the tests) in
# build-package/ with Debian's hardening flags, and packs it there with
# CPack; prints the package's path.  Install it with
# `sudo apt install ./build-package/noughts_*.deb`.  JOBS=N limits the
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-buildflags comes with dpkg-dev.
bash tools/deps.sh dpkg-dev
# The flags Debian builds its packages with: optimised, fortified, bound at
# start-up with read-only relocations.  CMake reads no CPPFLAGS of its own.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DNOUGHTS_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}" --target noughts noughts-skin noughts_icon noughts_docs
rm -f build-package/noughts_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/noughts_*.deb
