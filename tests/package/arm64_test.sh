#!/usr/bin/env bash
# The arm64 package's programs, run under qemu-user in an arm64 Debian 12
# root (the sysroot of tools/sysroot.sh aarch64, Debian's own arm64
# libraries): the game's and the skin tool's --version name the package's
# version, and the skin tool checks every shipped skin, from the package's
# own data folder, with no error and no warning.
#
#   bash tests/package/arm64_test.sh noughts_VERSION_arm64.deb
source "$(dirname "$0")/../support/preamble.sh" arm64package

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 noughts_VERSION_arm64.deb" >&2
    exit 2
fi
deb=$1
arm64root=$(cd "$(dirname "$0")/../.." && pwd)/build-sysroot/aarch64/root
[ -f "$arm64root/lib/ld-linux-aarch64.so.1" ] ||
    { echo "FAIL: no arm64 root at $arm64root (bash tools/sysroot.sh aarch64 makes it)" >&2; exit 1; }
command -v qemu-aarch64-static >/dev/null ||
    { echo "FAIL: qemu-aarch64-static is missing (apt-get install qemu-user-static)" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$deb is not an arm64 package"
version=$(dpkg-deb -f "$deb" Version)
files=$WORK/files
dpkg-deb -x "$deb" "$files" || { echo "FAIL: dpkg-deb -x $deb failed" >&2; exit 1; }

# arm64 PROGRAM ARG...: the package's program under qemu, with the arm64
# root's libraries, from a folder of its own with no skins of the user's.
# A library preloaded into this machine's programs (faketime, under
# reprotest) is none of the arm64 program's.
arm64() {
    (cd "$WORK" && env -u SDL_VIDEODRIVER HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" \
        qemu-aarch64-static -U LD_PRELOAD -L "$arm64root" "$files/$1" "${@:2}")
}

for program in usr/lib/games/noughts/noughts:noughts usr/games/noughts-skin:noughts-skin; do
    out=$(arm64 "${program%%:*}" --version 2>&1) || fail "${program##*:} --version failed: $out"
    [ "$(head -n 1 <<<"$out")" = "${program##*:} $version" ] || fail "${program##*:} --version says '$out', not version $version"
done

skins=()
for dir in "$files"/usr/share/games/noughts/skins/*/; do
    skins+=("$(basename "$dir")")
done
[ ${#skins[@]} -ge 2 ] || fail "the package ships ${#skins[@]} skins"
if ! arm64 usr/games/noughts-skin check --strict "${skins[@]}" >"$WORK/check.out" 2>&1; then
    fail "noughts-skin check --strict ${skins[*]} failed:"
    cat "$WORK/check.out" >&2
fi
for skin in "${skins[@]}"; do
    grep -q -F "/usr/share/games/noughts/skins/$skin: no problems" "$WORK/check.out" ||
        fail "noughts-skin did not check the package's own $skin: $(cat "$WORK/check.out")"
done
finish
