#!/usr/bin/env bash
# Makes a sysroot of Debian's packages for a foreign architecture without
# installing anything foreign into this machine: a private apt configuration
# (its own state, lists and cache, with APT::Architecture set to the target)
# resolves the packages and their dependencies, apt-get download fetches
# them, and dpkg -x unpacks them.
#
#   bash tools/sysroot.sh aarch64|armhf|mipsel
#
# The result, in build-sysroot/ARCH/:
#   root/    the game's build and test libraries (SDL 1.2, SDL_image 1.2,
#            SDL_ttf 2.0, GoogleTest) with everything they need, libc and
#            libstdc++ included, plus SDL2 and its libraries for the port;
#            for mipsel also what a fully static link of the game needs
#   compat/  sdl12-compat's libSDL-1.2.so.0, kept apart because it takes the
#            same file name as the classic SDL 1.2 in root/
#   contents the package each unpacked file came from
# A stamp holding the package list and the resolved versions makes a second
# run with the same packages return at once.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
    aarch64) debarch=arm64 ;;
    armhf) debarch=armhf ;;
    mipsel) debarch=mipsel ;;
    *)
        echo "usage: $0 aarch64|armhf|mipsel" >&2
        exit 2
        ;;
esac

# What the game, its tests and the port need; the dependencies are resolved.
build_packages=(libsdl1.2-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libpng-dev libgtest-dev libstdc++6 libsdl2-2.0-0)
# The OPK's static link (tools/opk.sh) wants the archives of freetype and of
# caca's terminal libraries too, which no other -dev package here brings.
[ "$1" = mipsel ] && build_packages+=(libfreetype-dev libncurses-dev)
compat_package=libsdl1.2-compat

top=$PWD/build-sysroot/$1
apt=$top/apt
mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/debs" "$apt/etc/preferences.d"
: >"$apt/status"
sandbox=""
# Downloads into this tree, which apt's own unprivileged user may not reach.
[ "$(id -u)" -eq 0 ] && sandbox='APT::Sandbox::User "root";'
cat >"$apt/apt.conf" <<CONF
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
CONF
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

build_set=$(resolve "${build_packages[@]}")
compat_set=$(resolve "$compat_package" | grep "^$compat_package=")
if [ -z "$build_set" ] || [ -z "$compat_set" ]; then
    echo "could not resolve the $debarch packages; see apt-get's messages above" >&2
    exit 1
fi
wanted=$(printf '%s\n%s\n' "$build_set" "$compat_set")
if [ -f "$top/stamp" ] && [ "$(cat "$top/stamp")" = "$wanted" ] && [ -d "$top/root" ] && [ -d "$top/compat" ]; then
    exit 0
fi

echo "== downloading $(echo "$wanted" | wc -l) $debarch packages"
(cd "$apt/debs" && apt-get -qq download $wanted)

rm -rf "$top/root" "$top/compat"
mkdir -p "$top/root" "$top/compat"
for pv in $build_set; do
    dpkg -x "$apt/debs/${pv%%=*}_"*"_$debarch.deb" "$top/root" 2>/dev/null ||
        dpkg -x "$apt/debs/${pv%%=*}_"*"_all.deb" "$top/root"
done
dpkg -x "$apt/debs/${compat_package}_"*"_$debarch.deb" "$top/compat"

# Absolute links inside the packages (libfoo.so -> /lib/...) would point into
# this machine; made relative they point into the sysroot.
find "$top/root" -type l -lname '/*' | while read -r link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$top/root$target")" "$link"
done

# Which package each file came from, for the licences of what a port ships.
for deb in "$apt/debs"/*.deb; do
    pkg=$(dpkg-deb -f "$deb" Package)
    dpkg-deb -c "$deb" | awk -v p="$pkg" '{ sub(/^\./, "", $6); print p, $6 }'
done >"$top/contents"
echo "$wanted" >"$top/stamp"
echo "== sysroot ready: $top/root"
