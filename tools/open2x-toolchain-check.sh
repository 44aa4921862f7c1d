#!/usr/bin/env bash
# Drives cmake/toolchains/open2x.cmake as far as this machine can without the
# open2x SDK itself: a stand-in root whose arm-open2x-linux-* tools are
# Debian's ARM cross tools and whose pkg-config files name the host's SDL
# headers.  The game's libraries are configured and compiled through the
# toolchain file (for the ARM920T, C++98, objects checked by
# tools/armv4t-check.sh); the program's link is only inspected, as there are
# no ARM builds of SDL here to link with.  A root without the compiler must
# stop the configuration with a message that says what to do.
#
# usage: tools/open2x-toolchain-check.sh   (works in $NOUGHTS_OPEN2X_BUILD,
#   default build-open2x-check)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
work=${NOUGHTS_OPEN2X_BUILD:-build-open2x-check}
rm -rf "$work"
root=$PWD/$work/root
build=$work/build
failed=0
fail() {
  echo "open2x-toolchain-check: $*" >&2
  failed=1
}

mkdir -p "$root/bin" "$root/lib/pkgconfig"
for tool in gcc g++ ar ranlib strip; do
  printf '#!/bin/sh\nexec arm-linux-gnueabi-%s "$@"\n' "$tool" >"$root/bin/arm-open2x-linux-$tool"
  chmod +x "$root/bin/arm-open2x-linux-$tool"
done
for module in sdl SDL_image SDL_ttf; do
  cat >"$root/lib/pkgconfig/$module.pc" <<EOF
prefix=$root
Name: $module
Description: stand-in for the SDK's $module
Version: 1.2.0
Cflags: $(pkg-config --cflags sdl)
Libs: -L\${prefix}/lib -l$module
Libs.private: -lbeneath_$module
EOF
done

# A root with no compiler in it.
if out=$(cmake -S . -B "$work/empty" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/open2x.cmake \
    -DOPEN2X_ROOT="$work/nothing" 2>&1); then
  fail "configuring with a root that holds no compiler succeeded"
elif ! grep -q "No open2x compiler at" <<<"$out" || ! grep -q -- "-DOPEN2X_ROOT=DIR" <<<"$out"; then
  fail "configuring with a root that holds no compiler failed without saying why: $out"
fi

# Makefiles, whose per-object targets let main be compiled without the link.
cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/open2x.cmake \
  -DOPEN2X_ROOT="$root" >"$work/configure.log"
cmake --build "$build" --target noughts_core noughts_menu src/app/main.cpp.o -j4 >"$work/build.log"

cache=$build/CMakeCache.txt
grep -qF "set(CMAKE_CXX_COMPILER \"$root/bin/arm-open2x-linux-g++\")" \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake || fail "the compiler is not the root's arm-open2x-linux-g++"
grep -q '^NOUGHTS_TESTS:BOOL=OFF$' "$cache" || fail "the tests are not turned off"
grep -q '^NOUGHTS_SKINTOOL:BOOL=OFF$' "$cache" || fail "the skin tool is not turned off"
grep -q '^NOUGHTS_DESKTOP:BOOL=OFF$' "$cache" || fail "the desktop files are not turned off"
flags=$(cat "$build/CMakeFiles/noughts_core.dir/flags.make")
for flag in -mcpu=arm920t -std=c++98 -pedantic-errors; do
  grep -q -- "$flag" <<<"$flags" || fail "the game is compiled without $flag"
done
link=$(cat "$build/CMakeFiles/noughts.dir/link.txt")
grep -q -- ' -static ' <<<"$link" || fail "the program is not linked statically"
grep -q -- '-o noughts.gpe ' <<<"$link" || fail "the program is not named noughts.gpe"
for module in sdl SDL_image SDL_ttf; do
  grep -q -- "-lbeneath_$module" <<<"$link" || fail "the link lacks the static libraries beneath $module"
done

mapfile -t objects < <(find "$build" -name '*.o' -path '*/CMakeFiles/noughts*')
[ ${#objects[@]} -gt 0 ] || fail "no objects were built"
# The scan works in a folder of this check's, apart from tools/armv4t-check.sh's own
# build, which the armv4t step makes at the same time.
NOUGHTS_ARMV4T_BUILD=$work/armv4t bash tools/armv4t-check.sh "${objects[@]}" || failed=1

if [ $failed -ne 0 ]; then
  echo "open2x-toolchain-check: failed; logs in $work" >&2
  exit 1
fi
echo "open2x-toolchain-check: the toolchain file builds the game's ${#objects[@]} objects for the ARM920T," \
  "statically as noughts.gpe"
