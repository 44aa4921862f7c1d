#!/usr/bin/env bash
# Installs what is missing, builds what the Debian package holds (the game,
# the skin tool, the icon, the manual pages; not the tests) with Debian's
# hardening flags, and packs it with CPack; prints the package's path.
#
#   bash tools/package.sh [ARCH]
#
# ARCH is this machine's architecture (the default; built in
# build-package/) or arm64 (cross-built in build-package-arm64/ against
# Debian 12's arm64 packages, the sysroot of tools/sysroot.sh aarch64, for
# Raspberry Pi OS and other Debian 12-based arm64 desktops).  Depends is
# computed by dpkg-shlibdeps from the libraries the programs link, for the
# package's own architecture.  Install it with
# `sudo apt install ./build-package/noughts_*.deb`.  JOBS=N limits the
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
native=$(dpkg --print-architecture)
arch=${1:-$native}
if [ $# -gt 1 ] || [[ "$arch" == -* ]]; then
    echo "usage: $0 [$native|arm64]" >&2
    exit 2
fi
# dpkg-buildflags and dpkg-shlibdeps come with dpkg-dev.
bash tools/deps.sh dpkg-dev
cross=()
case $arch in
    "$native") build="build-package" ;;
    arm64)
        build="build-package-arm64" triplet=aarch64-linux-gnu
        bash tools/deps.sh "g++-$triplet" "binutils-$triplet"
        bash tools/sysroot.sh aarch64
        sysroot=$root/build-sysroot/aarch64
        # The desktop files too, which the cross builds of the tests leave out.
        cross=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triplet.cmake" -DNOUGHTS_DESKTOP=ON)
        # dpkg-buildflags and dpkg-shlibdeps then work for arm64.
        export DEB_HOST_ARCH=arm64
        ;;
    *)
        echo "$0: no package for '$arch': name $native or arm64" >&2
        exit 2
        ;;
esac

# The flags Debian builds its packages with: optimised, fortified, bound at
# start-up with read-only relocations, and the source folder mapped to "."
# in debug and file names (as its reproducible builds ask).  CMake reads no
# CPPFLAGS of its own.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# The compiler names the sysroot's headers by their real path, which is
# outside the source folder when build-sysroot is a link (a release's
# build): they are named as on the machine the package is for.
if [ -n "${sysroot:-}" ]; then
    usr=$(readlink -f "$sysroot/root/usr")
    CXXFLAGS="$CXXFLAGS -ffile-prefix-map=$usr=/usr"
fi
# The package's files and its archives are dated by the commit.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bash tools/source-date.sh)}
export SOURCE_DATE_EPOCH
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DNOUGHTS_TESTS=OFF "${cross[@]}" \
    -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target noughts noughts-skin noughts_icon noughts_docs

# needed BINARY: the libraries it links, by name.
needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

# depends BINARY...: the Depends line for the programs, from the symbols and
# shlibs files of the packages that hold their libraries: this machine's
# installed packages, or for arm64 the sysroot's, gathered into a package
# build folder that dpkg-shlibdeps reads as it reads one of its own.
# sdl12-compat comes first among SDL 1.2's, as the launcher runs the game
# on it for the scaled window and the game controllers.
depends() {
    local work lib file pkg deb part line
    work=$(mktemp -d)
    mkdir -p "$work/debian"
    printf 'Source: noughts\n\nPackage: noughts\nArchitecture: any\n' >"$work/debian/control"
    if [ "$arch" != "$native" ]; then
        mkdir -p "$work/debian/sysroot/DEBIAN"
        ln -s "$sysroot/root/usr" "$sysroot/root/lib" "$work/debian/sysroot/"
        for lib in $(for file in "$@"; do needed "$file"; done | sort -u); do
            pkg=$(awk -v a="/usr/lib/$triplet/$lib" -v b="/lib/$triplet/$lib" \
                '$2 == a || $2 == b { print $1; exit }' "$sysroot/contents")
            if [ -z "$pkg" ]; then
                echo "$0: $lib is in no package of the $arch sysroot" >&2
                rm -rf "$work"
                return 1
            fi
            deb=$(ls "$sysroot/apt/debs/${pkg}_"*"_$arch.deb")
            for part in symbols shlibs; do
                dpkg-deb --ctrl-tarfile "$deb" | tar -xO "./$part" 2>/dev/null >>"$work/debian/sysroot/DEBIAN/$part" || true
            done
        done
    fi
    # The programs in a package build folder of their own, as dpkg-shlibdeps
    # expects them.
    mkdir -p "$work/debian/noughts/DEBIAN"
    cp "$@" "$work/debian/noughts/"
    line=$(cd "$work" && dpkg-shlibdeps -O --warnings=0 "${@/#*\//debian/noughts/}" | sed -n 's/^shlibs:Depends=//p')
    rm -rf "$work"
    [ -n "$line" ] || { echo "$0: dpkg-shlibdeps gave no Depends" >&2; return 1; }
    sed -E 's/(^|, )(libsdl1\.2debian)/\1libsdl1.2-compat | \2/' <<<"$line"
}
deps=$(depends "$build/noughts" "$build/noughts-skin")

rm -f "$build"/noughts_*.deb
# CPack gives the package's own members (debian-binary, control.tar.gz,
# data.tar.gz) the modes of the files it writes for them, which the umask
# sets; the files inside come from the install's fixed modes.
(umask 0022 && cd "$build" && cpack -G DEB -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE="$arch" \
    -D CPACK_DEBIAN_PACKAGE_DEPENDS="$deps" >/dev/null)
ls "$PWD/$build"/noughts_*_"$arch".deb
