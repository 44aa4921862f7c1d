#!/usr/bin/env bash
# Lays out the game as a port for today's ARM Linux handhelds, in the layout
# of the PortMaster port collection's release zips:
#
#   bash tools/port.sh [--zip | --pr] DIR
#
#   DIR/Noughts and Crosses.sh   the launch script
#   DIR/noughts/                 port.json, README.md, screenshot.png,
#                                gameinfo.xml, noughts.aarch64, noughts.armhf,
#                                libs.aarch64/, libs.armhf/, licenses/,
#                                skins/, quib.ttf, noughts.gptk
#
# --zip also writes DIR/noughts.zip, which holds exactly those two, as the
# collection's release of the port would; its files are dated by the last
# commit (or SOURCE_DATE_EPOCH, tools/source-date.sh), and their modes do
# not depend on the umask, so the same sources make the same zip.
# --pr writes DIR/ports/noughts/ instead, as a pull request to the
# collection's PortMaster-New repository holds a port: port.json,
# README.md, gameinfo.xml and screenshot.png beside the launch script and
# noughts/ (the collection's build moves them into noughts/ for the zip).
#
# The binaries are built with clang and lld against Debian 11's sysroot
# (tools/sysroot.sh --bullseye ARCH, toolchain cmake/toolchains/
# TRIPLET-clang.cmake) into build-port-ARCH/, so that they and their
# libraries need no glibc newer than the handhelds' firmwares have.  Each
# libs.ARCH holds the libraries the game needs, found by following NEEDED
# entries from the binary through that sysroot, except those the firmwares
# provide (see FIRMWARE below) and SDL_image's TIFF and WebP decoders, which
# the game never runs (see UNUSED below).  SDL 1.2 is sdl12-compat's, which
# draws through the firmware's SDL2; Debian 11 has none, so it is Debian 12's
# (tools/sysroot.sh ARCH), its dlopen family moved from glibc 2.34's libc.so.6
# to the versions older glibc has in libdl.so.2 (tools/elfversion.py).  The
# screenshot is docs/images/default.png at twice its size, each pixel a 2x2
# block (the collection asks for 640x480).
set -euo pipefail

usage() {
    echo "usage: $0 [--zip | --pr] DIR" >&2
    exit 2
}
if [ "${1:-}" = -h ] || [ "${1:-}" = --help ]; then
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
    exit 0
fi
mode=release
case "${1:-}" in
    --zip) mode=zip && shift ;;
    --pr) mode=pr && shift ;;
esac
if [ $# -ne 1 ] || [ -z "$1" ] || [[ "$1" == -* ]]; then
    usage
fi
# DIR is taken from where the script was started.
out=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."
root=$PWD
bash tools/deps.sh imagemagick zip python3
screenshot=$root/docs/images/default.png
if [ ! -f "$screenshot" ]; then
    echo "$0: $screenshot is missing; the port's screenshot is made from it" >&2
    exit 1
fi
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
    echo "$0: $out exists and is not empty; name a new or empty folder" >&2
    exit 1
fi

# What the firmwares of today's handhelds provide themselves: glibc, the C++
# runtime, SDL2 (which sdl12-compat loads at run time) and FreeType, libpng
# and zlib, on which their own SDL2_ttf and SDL2_image stand; these three
# have the same sonames in Debian 11, the oldest firmware's stand-in, as on
# today's firmwares.
FIRMWARE=(ld-linux-aarch64.so.1 ld-linux-armhf.so.3 libc.so.6 libm.so.6 libdl.so.2 libpthread.so.0
    librt.so.1 libstdc++.so.6 libgcc_s.so.1 libSDL2-2.0.so.0 libfreetype.so.6 libpng16.so.16 libz.so.1)
# What SDL_image needs only to decode TIFF and WebP images, which the game
# refuses by their header before SDL_image sees them: left out, with
# SDL_image's calls into them bound to nothing (tools/elfdrop.py).
UNUSED=(libtiff.so.5 libwebp.so.6)

onfirmware() {
    local f
    for f in "${FIRMWARE[@]}" "${UNUSED[@]}"; do
        [ "$f" = "$1" ] && return 0
    done
    return 1
}

needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

# findlib ARCH TRIPLET NAME: the Debian 11 sysroot's file for a library
# name, Debian 12's sdl12-compat for SDL 1.2.
findlib() {
    local top=$root/build-sysroot/bullseye-$1 dir
    for dir in "$root/build-sysroot/$1/compat/usr/lib/$2/sdl12-compat" "$top/root/usr/lib/$2" "$top/root/lib/$2"; do
        [ -e "$dir/$3" ] && { echo "$dir/$3"; return 0; }
    done
    return 1
}

# license PATH LICENSEDIR: copies the copyright of the package a sysroot's
# file came from.
license() {
    local rel=${1#"$root/build-sysroot/"} sysroot part pkg doc
    sysroot=$root/build-sysroot/${rel%%/*}
    part=${rel#*/}
    pkg=$(awk -v f="/${part#*/}" '$2 == f { print $1; exit }' "$sysroot/contents")
    [ -n "$pkg" ] || return 0
    for doc in "$sysroot/root" "$sysroot/compat"; do
        if [ -f "$doc/usr/share/doc/$pkg/copyright" ]; then
            cp "$doc/usr/share/doc/$pkg/copyright" "$2/$pkg.txt"
            return 0
        fi
    done
}

# buildgame ARCH TRIPLET: the game for ARCH, built as above; prints the
# binary's path.
buildgame() {
    local build=$root/build-port-$1
    bash tools/deps.sh clang lld patchelf python3 "binutils-$2" >&2
    bash tools/sysroot.sh --bullseye "$1" >&2
    bash tools/sysroot.sh "$1" >&2
    # The source folder mapped to "." in the debug information: lld's build
    # ID is a hash of the program before it is stripped, so a build path
    # left in it would change the shipped binary's ID with the folder.  (As
    # the environment's flags, which CMake adds to the toolchain's own.)
    CFLAGS="${CFLAGS:-} -ffile-prefix-map=$root=." CXXFLAGS="${CXXFLAGS:-} -ffile-prefix-map=$root=." \
        cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$2-clang.cmake" \
        -DNOUGHTS_TESTS=OFF -DNOUGHTS_SKINTOOL=OFF >/dev/null
    cmake --build "$build" -j"${JOBS:-3}" >/dev/null
    echo "$build/noughts"
}

# oldglibc ARCH LIBDIR: moves sdl12-compat's dlopen family to where glibc
# before 2.34 defines it (libdl.so.2, in the architecture's first glibc
# version), as a library built against that glibc would have it.
oldglibc() {
    local lib=$2/libSDL-1.2.so.0 base
    case $1 in
        aarch64) base=GLIBC_2.17 ;;
        armhf) base=GLIBC_2.4 ;;
    esac
    readelf -V "$lib" | grep -q 'Name: GLIBC_2.34' || return 0
    python3 "$root/tools/elfversion.py" "$lib" libc.so.6 GLIBC_2.34 "$base"
    patchelf --add-needed libdl.so.2 "$lib"
}

# dropunused ARCH TRIPLET LIB: lets LIB load without the UNUSED libraries.
dropunused() {
    local name files=() args=()
    for name in "${UNUSED[@]}"; do
        files+=("$(findlib "$1" "$2" "$name")")
        args+=(--remove-needed "$name")
    done
    python3 "$root/tools/elfdrop.py" "$3" "${files[@]}"
    patchelf "${args[@]}" "$3"
}

# shiplibs ARCH TRIPLET BINARY LIBDIR LICENSEDIR: copies every library that
# BINARY needs, directly or through other libraries, into LIBDIR, and each
# one's package copyright into LICENSEDIR.
shiplibs() {
    local arch=$1 triplet=$2 libdir=$4 licdir=$5 queue=("$3") file name path pkg
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        for name in $(needed "$file"); do
            onfirmware "$name" && continue
            [ -e "$libdir/$name" ] && continue
            if ! path=$(findlib "$arch" "$triplet" "$name"); then
                echo "$0: $name, needed by $(basename "$file"), is in no $arch package of the sysroot" >&2
                exit 1
            fi
            cp -L "$path" "$libdir/$name"
            [ "$name" = libSDL_image-1.2.so.0 ] && dropunused "$arch" "$triplet" "$libdir/$name"
            queue+=("$libdir/$name")
            license "$(realpath -s "$path")" "$licdir"
        done
    done
    oldglibc "$arch" "$libdir"
}

game=$out/noughts
mkdir -p "$game/licenses"
cp "$root/tools/port/Noughts and Crosses.sh" "$out/"
chmod 755 "$out/Noughts and Crosses.sh"
# The README names the version, and gameinfo.xml dates the game by it: both
# from CMakeLists.txt and NEWS.md, never by hand.
version=$(python3 "$root/tools/news.py" version)
released=$(python3 "$root/tools/news.py" date "$version")
sed "s/@VERSION@/$version/g" "$root/tools/port/README.md" >"$game/README.md"
sed "s/@RELEASEDATE@/${released//-/}T000000/g" "$root/tools/port/gameinfo.xml" >"$game/gameinfo.xml"
# No dates in the picture, so the same sources make the same zip.
convert "$screenshot" -strip -define png:exclude-chunks=date,time -sample 200% "$game/screenshot.png"
cp "$root/tools/port/noughts.gptk" "$root/fonts/quib.ttf" "$game/"
cp -r "$root/skins" "$game/"
cp "$root/LICENSE" "$game/licenses/LICENSE-noughts.txt"
cp "$root"/fonts/LICENSE-* "$game/licenses/"

for arch in aarch64 armhf; do
    case $arch in
        aarch64) triplet=aarch64-linux-gnu ;;
        armhf) triplet=arm-linux-gnueabihf ;;
    esac
    binary=$(buildgame "$arch" "$triplet")
    "$triplet-strip" -o "$game/noughts.$arch" "$binary"
    mkdir -p "$game/libs.$arch"
    shiplibs "$arch" "$triplet" "$game/noughts.$arch" "$game/libs.$arch" "$game/licenses"
done

# The newest glibc symbol version that the binaries or their shipped
# libraries ask for is the oldest glibc they run on.
glibc=$(for f in "$game"/noughts.aarch64 "$game"/noughts.armhf "$game"/libs.*/*; do readelf -V "$f"; done |
    grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n1)

cat >"$game/port.json" <<JSON
{
    "version": 4,
    "name": "noughts.zip",
    "items": [
        "Noughts and Crosses.sh",
        "noughts/"
    ],
    "items_opt": null,
    "attr": {
        "title": "Noughts and Crosses",
        "desc": "Skinnable noughts and crosses: each side a human, a random computer or a searching computer. Add skins to noughts/skins.",
        "inst": "Ready to run.",
        "genres": [
            "puzzle"
        ],
        "porter": [
            "noughts"
        ],
        "image": {},
        "rtr": true,
        "exp": false,
        "runtime": [],
        "reqs": [],
        "arch": [
            "aarch64",
            "armhf"
        ],
        "min_glibc": "$glibc"
    }
}
JSON

if [ "$mode" = zip ]; then
    # Dated by the sources, not the build, and stored in a fixed order.
    # Modes as the launch script and the binaries need them, whatever the
    # umask the files were made under.
    epoch=$(bash tools/source-date.sh)
    chmod -R u=rwX,go=rX "$out/Noughts and Crosses.sh" "$game"
    find "$out/Noughts and Crosses.sh" "$game" -exec touch -h -d "@$epoch" {} +
    (cd "$out" && find "Noughts and Crosses.sh" noughts | LC_ALL=C sort |
        TZ=UTC zip -q -X -@ noughts.zip)
    echo "zip written to $out/noughts.zip"
elif [ "$mode" = pr ]; then
    pr=$out/ports/noughts
    mkdir -p "$pr"
    mv "$out/Noughts and Crosses.sh" "$game" "$pr/"
    for file in port.json README.md gameinfo.xml screenshot.png; do
        mv "$pr/noughts/$file" "$pr/"
    done
    out=$pr
fi
echo "port laid out in $out (needs glibc $glibc or newer, and SDL2, on the device)"
