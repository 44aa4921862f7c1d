#!/usr/bin/env bash
# The cheap half of tools/release.sh --verify, for every test run: the
# Debian package made twice by tools/package.sh from its build tree, the
# second time under another umask, time zone and locale, from another
# working folder and with a clock 550 days ahead, comes out byte for byte
# the same; so does the desktop icon.  These are what leaked the builder's
# clock, umask and ImageMagick's dates into the package.  The programs, the
# build folder and the other artifacts are compared by --verify, which
# builds everything twice.
#
#   bash tests/package/repack_test.sh     (after tools/package.sh, whose
#                                          build-package/ it reuses)
source "$(dirname "$0")/../support/preamble.sh" repack

root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$root/build-package/CPackConfig.cmake" ] ||
    { echo "FAIL: no build-package/ (bash tools/package.sh makes it)" >&2; exit 1; }
for tool in faketime:faketime diffoscope:diffoscope-minimal; do
    command -v "${tool%%:*}" >/dev/null || { echo "FAIL: ${tool%%:*} is missing (apt-get install ${tool#*:})" >&2; exit 1; }
done

# pack DIR UMASK TZ LOCALE CLOCK: the package made again, copied to WORK/DIR.
pack() {
    local deb
    mkdir -p "$WORK/$1"
    if deb=$(umask "$2" && cd "$WORK/$1" && env TZ="$3" LC_ALL="$4" FAKETIME_SKIP_CMDS=apt-get,find \
        faketime -f "$5" bash "$root/tools/package.sh" 2>"$WORK/$1/log" | tail -n 1); then
        cp "$deb" "$WORK/$1/"
    else
        fail "tools/package.sh failed"
        cat "$WORK/$1/log" >&2
    fi
}
pack one 0022 UTC C +0
pack two/a/longer/path 0002 Etc/GMT-14 C.UTF-8 +550d
one=$(ls "$WORK"/one/noughts_*.deb 2>/dev/null)
two=$(ls "$WORK"/two/a/longer/path/noughts_*.deb 2>/dev/null)
if [ -f "$one" ] && [ -f "$two" ] && ! cmp -s "$one" "$two"; then
    fail "the package differs between two makings:"
    diffoscope --text - "$one" "$two" | head -n 80 >&2
fi

icon() {
    (umask "$2" && faketime -f "$3" bash "$root/desktop/mkicon.sh" "$root/skins/default" "$WORK/$1") ||
        fail "desktop/mkicon.sh failed"
}
icon one.png 0022 +0
icon two.png 0002 +550d
cmp -s "$WORK/one.png" "$WORK/two.png" || fail "the icon differs between two makings (a date or time chunk?)"
finish
