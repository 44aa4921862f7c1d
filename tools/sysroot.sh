#!/usr/bin/env bash
# Makes a sysroot of Debian's packages for a foreign architecture without
# installing anything foreign into this machine: a private apt configuration
# (its own state, lists and cache, with APT::Architecture set to the target)
# resolves the packages and their dependencies, apt-get download fetches
# them, and dpkg -x unpacks them.
#
#   bash tools/sysroot.sh [--bullseye] aarch64|armhf|mipsel
#
# The result, in build-sysroot/ARCH/:
#   root/    the game's build and test libraries (SDL 1.2, SDL_image 1.2,
#            SDL_ttf 2.0, GoogleTest) with everything they need, libc and
#            libstdc++ included, plus SDL2 and its libraries for the port;
#            for mipsel also what a fully static link of the game needs
#   compat/  sdl12-compat's libSDL-1.2.so.0, kept apart because it takes the
#            same file name as the classic SDL 1.2 in root/
#   contents the package each unpacked file came from
#
# --bullseye makes the same from Debian 11 (glibc 2.31, GCC 10's libstdc++),
# in build-sysroot/bullseye-ARCH/, for the port, whose files must run on the
# older glibc of the handhelds' firmwares:
#   root/      the game's build libraries with libc and libstdc++ to link with
#              (Debian 11 has no sdl12-compat; tools/port.sh takes Debian
#              12's from build-sysroot/ARCH/compat/)
#   firmware/  what a firmware provides and nothing more: glibc, libstdc++,
#              libgcc_s, SDL2 with the libraries SDL2 needs, and FreeType,
#              libpng and zlib, on which firmwares' SDL2_ttf and SDL2_image
#              stand; for the stand-in test of the port
# Its packages come through a sources list of its own, on the mirror this
# machine's own sources use; the machine's apt sources are left as they are.
#
# A stamp holding the package list and the resolved versions makes a second
# run with the same packages return at once, without resolving again while
# the package lists are the ones it was made from.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--bullseye] aarch64|armhf|mipsel" >&2
    exit 2
}
release=
if [ "${1:-}" = --bullseye ]; then
    release=bullseye
    shift
fi
[ $# -eq 1 ] || usage
case "$1" in
    aarch64) debarch=arm64 ;;
    armhf) debarch=armhf ;;
    mipsel) debarch=mipsel ;;
    *) usage ;;
esac

if [ -z "$release" ]; then
    # What the game, its tests and the port need; the dependencies are resolved.
    build_packages=(libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libpng-dev libgtest-dev libstdc++6 libsdl2-2.0-0)
    # The OPK's static link (tools/opk.sh) wants the archives of freetype and of
    # caca's terminal libraries too, which no other -dev package here brings.
    [ "$1" = mipsel ] && build_packages+=(libfreetype-dev libncurses-dev)
    compat_package=libsdl1.2-compat
    second=compat
    top=$PWD/build-sysroot/$1
else
    # The game's build libraries and the C++ library to link with; what a
    # firmware has, kept apart.
    build_packages=(libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libpng-dev libstdc++-10-dev libgcc-10-dev)
    firmware_packages=(libc6 libstdc++6 libgcc-s1 libsdl2-2.0-0 libfreetype6 libpng16-16 zlib1g)
    second=firmware
    top=$PWD/build-sysroot/$release-$1
fi
apt=$top/apt
# One run at a time on a sysroot: the port, cross and OPK scripts each ask
# for theirs while other steps do, and a second run must neither rewrite the
# apt configuration under the first nor unpack beside it; it waits, then
# finds the sysroot ready.  Whoever reads the sysroot's apt configuration
# holds the same lock, shared.
mkdir -p "$(dirname "$top")"
exec 8>"$top.lock"
flock 8
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/debs" "$apt/etc/preferences.d" "$apt/etc/sources.list.d"
# settle FILE: FILE holds standard input, written only when it held
# something else, so that asking again for a ready sysroot writes nothing.
settle() {
    local new
    new=$(cat)
    [ -f "$1" ] && [ "$(cat "$1")" = "$new" ] || printf '%s\n' "$new" >"$1"
}
# Resolving simulates an installation into an empty system.
[ -f "$apt/status" ] || : >"$apt/status"
sandbox=""
# Downloads into this tree, which apt's own unprivileged user may not reach.
[ "$(id -u)" -eq 0 ] && sandbox='APT::Sandbox::User "root";'
sourcelist=
if [ -n "$release" ]; then
    sourcelist="Dir::Etc::SourceList \"$apt/etc/sources.list\";
Dir::Etc::SourceParts \"$apt/etc/sources.list.d\";"
fi
settle "$apt/apt.conf" <<CONF
$sandbox
APT::Architecture "$debarch";
APT::Architectures { "$debarch"; };
APT::Install-Recommends "false";
Dir::State "$apt";
Dir::State::Lists "$apt/lists";
Dir::State::status "$apt/status";
Dir::Cache "$apt";
Dir::Cache::archives "$apt/archives";
Dir::Etc::Preferences "$apt/etc/preferences";
Dir::Etc::PreferencesParts "$apt/etc/preferences.d";
Debug::NoLocking "true";
$sourcelist
CONF
if [ -n "$release" ]; then
    # The mirror of the machine's own Debian sources, else Debian's own.
    mirror=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        grep -o -m1 -E 'https?://[^ ]*/debian/?( |$)' | tr -d ' ' || true)
    mirror=${mirror:-http://deb.debian.org/debian}
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror%/} $release main" | settle "$apt/etc/sources.list"
fi
export APT_CONFIG=$apt/apt.conf

# resolve PACKAGE...: the packages an installation of these into an empty
# system would unpack, as name=version.
resolve() {
    apt-get -s -qq install "$@" | awk '/^Inst /{ v = $3; gsub(/[()]/, "", v); print $2 "=" v }' | sort
}

# The package lists are a day's cache: a second run the same day resolves
# without the network.
if [ -z "$(find "$apt/lists" -maxdepth 1 -name '*Packages*' -mtime -1 2>/dev/null | head -n1)" ]; then
    echo "== fetching the $debarch package lists"
    apt-get -qq update
fi

# Resolving reads the whole package list (some 9 s of processor time), and
# the port, cross and OPK scripts each ask for their sysroots every time they
# run: when neither the lists nor the packages asked for have changed since
# the sysroot was made, it is still what resolving would make.
asked="${build_packages[*]} / ${firmware_packages[*]:-} ${compat_package:-}"
if [ -f "$top/stamp" ] && [ "$(cat "$top/asked" 2>/dev/null)" = "$asked" ] &&
    [ -z "$(find "$apt/lists" -maxdepth 1 -name '*Packages*' -newer "$top/stamp" | head -n1)" ] &&
    [ -d "$top/root" ] && [ -d "$top/$second" ]; then
    exit 0
fi

build_set=$(resolve "${build_packages[@]}")
if [ -z "$release" ]; then
    second_set=$(resolve "$compat_package" | grep "^$compat_package=")
else
    second_set=$(resolve "${firmware_packages[@]}")
fi
if [ -z "$build_set" ] || [ -z "$second_set" ]; then
    echo "could not resolve the $debarch packages; see apt-get's messages above" >&2
    exit 1
fi
wanted=$(printf '%s\n%s\n' "$build_set" "$second_set")
[ -z "$release" ] || wanted=$(echo "$wanted" | sort -u)
stamp=$wanted
# The firmware's own list too: all of its packages may be among the build's.
[ -z "$release" ] || stamp=$(printf '%s\n== firmware\n%s\n' "$wanted" "$second_set")
if [ -f "$top/stamp" ] && [ "$(cat "$top/stamp")" = "$stamp" ] && [ -d "$top/root" ] && [ -d "$top/$second" ]; then
    echo "$asked" >"$top/asked"
    touch "$top/stamp"
    exit 0
fi

echo "== downloading $(echo "$wanted" | wc -l) $debarch packages${release:+ of $release}"
# shellcheck disable=SC2086  # one package a word
(cd "$apt/debs" && apt-get -qq download $wanted)

# unpack DIR NAME=VERSION...: unpacks the packages' files into DIR, and
# notes which package each file came from, for the licences of what a port
# ships, from the same pass (reading every package twice took as long again).
unpack() {
    local dir=$1 pv
    shift
    for pv in "$@"; do
        { dpkg-deb -X "$apt/debs/${pv%%=*}_${pv#*=}_$debarch.deb" "$dir" 2>/dev/null ||
            dpkg-deb -X "$apt/debs/${pv%%=*}_"*"_$debarch.deb" "$dir" 2>/dev/null ||
            dpkg-deb -X "$apt/debs/${pv%%=*}_"*"_all.deb" "$dir"; } |
            awk -v p="${pv%%=*}" '{ sub(/^\./, ""); print p, $0 }' >>"$top/contents.new"
    done
}
rm -rf "$top/root" "${top:?}/$second" "$top/contents.new"
mkdir -p "$top/root" "$top/$second"
# shellcheck disable=SC2086  # one package a word
unpack "$top/root" $build_set
# shellcheck disable=SC2086
unpack "$top/$second" $second_set

# Absolute links inside the packages (libfoo.so -> /lib/...) would point into
# this machine; made relative they point into the sysroot.
for dir in "$top/root" "$top/$second"; do
    find "$dir" -type l -lname '/*' | while read -r link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir$target")" "$link"
    done
done

# A package of both sets is listed once.
awk '!seen[$0]++' "$top/contents.new" >"$top/contents"
rm "$top/contents.new"
echo "$stamp" >"$top/stamp"
echo "$asked" >"$top/asked"
echo "== sysroot ready: $top/root"
