#!/usr/bin/env bash
# Makes the game an OPK for the OpenDingux handhelds (GCW Zero, RG350, RG280
# and their kin: MIPS32r2, 320x240, SDL 1.2 as their own library):
#
#   bash tools/opk.sh DIR
#
# writes DIR/noughts.opk (never over a file already there), a SquashFS image
# holding default.gcw0.desktop, the icon noughts.png, the program (one fully
# static mipsel binary, so that it needs nothing of the firmware's
# libraries), quib.ttf, skins/ and licenses/.  The build, in build-opk/, is
# the mipsel cross compiler with cmake/opendingux.cmake against the sysroot
# of tools/sysroot.sh mipsel.  JOBS=N sets the parallel jobs (default: all
# processors).
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
# DIR as the caller meant it, before the move to the source tree.
out=$1
[[ "$out" == /* ]] || out=$PWD/$out
cd "$(dirname "$0")/.."
root=$PWD
if [ -e "$out" ] && [ ! -d "$out" ]; then
    echo "$0: $out is not a folder; name a folder for noughts.opk" >&2
    exit 1
fi
if [ -e "$out/noughts.opk" ] || [ -L "$out/noughts.opk" ]; then
    echo "$0: $out/noughts.opk exists; remove it or name another folder" >&2
    exit 1
fi

bash tools/deps.sh g++-mipsel-linux-gnu squashfs-tools imagemagick python3
# The one version, CMakeLists.txt's.
version=$(python3 tools/news.py version)
bash tools/sysroot.sh mipsel

triplet=mipsel-linux-gnu
sysroot=$root/build-sysroot/mipsel
build=build-opk
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -C cmake/opendingux.cmake \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triplet.cmake" >/dev/null
cmake --build "$build" -j"$jobs"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
"$triplet-strip" -o "$stage/noughts" "$build/noughts"
cp fonts/quib.ttf "$stage/"
cp -r skins "$stage/"
# The launcher shows a 32x32 icon; the desktop's, cut from the default
# skin's art, scaled down.
bash desktop/mkicon.sh skins/default "$stage/icon-large.png"
convert "$stage/icon-large.png" -resize 32x32 -strip -define png:exclude-chunks=date,time "$stage/noughts.png"
rm "$stage/icon-large.png"

# The launcher runs Exec with the package's mount as the working folder,
# where the game finds quib.ttf and skins/.  Version is the game's, as
# OpenDingux's own OPKs give theirs.
cat >"$stage/default.gcw0.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Noughts and Crosses
Version=$version
Comment=Noughts and crosses against a friend or the computer
Exec=noughts
Icon=noughts
Terminal=false
Categories=games;
DESKTOP

# The licences: the game's, the font's, and that of every library linked
# into the program, found from the link line through the package each
# archive came from.  The C++ runtime and libgcc come with the cross
# compiler, under GCC's licence, which the sysroot's libstdc++6 carries.
lic=$stage/licenses
mkdir -p "$lic"
cp LICENSE "$lic/noughts.txt"
cp fonts/LICENSE-* "$lic/"
packages=(libc6-dev libstdc++6)
for name in $(grep -o -- ' -l[^ ]*' "$build/CMakeFiles/noughts.dir/link.txt" | sed 's/ -l//'); do
    [ "$name" = stdc++ ] && continue
    pkg=$(awk -v f="/usr/lib/$triplet/lib$name.a" '$2 == f { print $1; exit }' "$sysroot/contents")
    if [ -z "$pkg" ]; then
        echo "$0: lib$name.a, linked into the game, is in no package of the sysroot" >&2
        exit 1
    fi
    packages+=("$pkg")
done
for pkg in $(printf '%s\n' "${packages[@]}" | sort -u); do
    copyright=$sysroot/root/usr/share/doc/$pkg/copyright
    if [ ! -f "$copyright" ]; then
        echo "$0: $pkg has no copyright file in the sysroot ($copyright)" >&2
        exit 1
    fi
    cp "$copyright" "$lic/$pkg.txt"
done
cat >"$lic/README" <<'NOTE'
The program is linked statically. SDL 1.2 and the GNU C Library are under
the GNU LGPL 2.1, which lets you relink the program with changed versions of
them: the game's source (MIT) and its build, tools/opk.sh, give you the
object files to do so. jbigkit, linked through libtiff, is under the GNU GPL
2: the program is distributed with the game's source under the GPL's terms.
Each library's licence is in the file named after its Debian package.
NOTE

# The launcher may run the game as a user other than root, the owner of all.
chmod -R u=rwX,go=rX "$stage"
# Made whole under a name of its own beside the result, then renamed, never
# over a file that appeared there meanwhile.
mkdir -p "$out"
image=$(mktemp "$out/.noughts.opk.XXXXXX")
trap 'rm -rf "$stage" "$image"' EXIT
# Every file, and the image itself, dated by the commit, so that the same
# sources make the same image: mksquashfs takes both from SOURCE_DATE_EPOCH
# (and refuses -all-time beside it).
epoch=$(bash tools/source-date.sh)
SOURCE_DATE_EPOCH=$epoch mksquashfs "$stage" "$image" -all-root -noappend -no-exports -no-xattrs -comp gzip -quiet >/dev/null
chmod 644 "$image"
if ! mv -n "$image" "$out/noughts.opk" || [ -e "$image" ]; then
    echo "$0: $out/noughts.opk appeared while the OPK was made; left as it was" >&2
    exit 1
fi
echo "OPK made: $out/noughts.opk ($(stat -c %s "$out/noughts.opk") bytes)"
