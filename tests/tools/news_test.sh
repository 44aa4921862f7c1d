#!/usr/bin/env bash
# tools/news.py on a NEWS.md of its own in a copy of the files it reads:
# the notes of one version and only that one, the Debian changelog and the
# AppStream releases it writes (escaped, ordered, dated from NEWS.md alone),
# a hand-edited changelog caught, and a malformed NEWS.md refused with its
# line.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tree=$WORK/tree
mkdir -p "$tree/tools" "$tree/desktop"
cp "$root/tools/news.py" "$tree/tools/"
cp "$root/CMakeLists.txt" "$tree/"
cp "$root/desktop/copyright" "$root/desktop/changelog" "$root/desktop/"*.metainfo.xml "$tree/desktop/"
version=$(python3 "$tree/tools/news.py" version)
news() { python3 "$tree/tools/news.py" "$@"; }

cat >"$tree/NEWS.md" <<NEWS
# News

Above the first entry: not part of any.

## $version (2027-03-01)

Fixes & more <for> everyone.

### For players
- Pieces \`A&B\` line up
  over two lines.

### For porters
- A toolchain.

## 0.9.0 (2026-12-17)

The one before.

### For players
- Something old.
NEWS

# The notes: one version's entry alone, its title first.
out=$(LC_ALL=C TZ=Pacific/Kiritimati news notes 0.9.0) || fail "notes 0.9.0 failed"
[ "$(head -n 3 <<<"$out")" = $'# Noughts and Crosses 0.9.0\n\nReleased 2026-12-17.' ] ||
    fail "notes 0.9.0 do not open with the title and date: $(head -n 3 <<<"$out")"
grep -q 'Something old' <<<"$out" && ! grep -q -e 'toolchain' -e 'Above' <<<"$out" ||
    fail "notes 0.9.0 hold another entry's text or the preamble"
out=$(news notes "$version") || fail "notes $version failed"
grep -q -x -- '- Pieces `A&B` line up over two lines.' <<<"$out" || fail "notes $version: the two-line item is not one item"

# Errors and the command line.
# command | status | text on stderr
cases=(
    "notes 2.0|1|no entry for 2.0"
    "notes|2|VERSION"
)
for c in "${cases[@]}"; do
    IFS='|' read -r args want text <<<"$c"
    # shellcheck disable=SC2086
    news $args >/dev/null 2>"$WORK/err"
    got=$?
    [ "$got" = "$want" ] || fail "news.py $args: status $got, wanted $want"
    grep -q -F -- "$text" "$WORK/err" || fail "news.py $args: stderr does not say '$text': $(cat "$WORK/err")"
done

# Written from NEWS.md: the Debian changelog and the AppStream releases,
# whatever the clock and the locale.
LC_ALL=C.UTF-8 TZ=America/Anchorage news sync >/dev/null || fail "sync failed"
news check || fail "check fails right after sync"
changelog=$tree/desktop/changelog
[ "$(grep -c '^noughts (' "$changelog")" = 2 ] && [ "$(head -n 1 "$changelog")" = "noughts ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not hold both versions, newest first"
grep -q -x -F -- ' -- Noughts and Crosses authors <noughts@noughts-and-crosses.org>  Mon, 01 Mar 2027 00:00:00 +0000' "$changelog" ||
    fail "the changelog's trailer is not the maintainer and NEWS.md's date: $(grep '^ --' "$changelog" | head -n 1)"
awk '!/^ -- / && length > 80 { print; bad = 1 } END { exit bad }' "$changelog" >&2 || fail "changelog lines over 80 columns"
if ! releases=$(python3 -c '
import sys, xml.etree.ElementTree as ET
for r in ET.parse(sys.argv[1]).getroot().iter("release"):
    d = r.find("description")
    print(r.get("version"), r.get("date"), d.find("p").text, [ET.tostring(li, encoding="unicode").strip() for li in d.iter("li")][0], sep="|")
' "$tree/desktop/"*.metainfo.xml 2>&1); then
    fail "the metadata is no longer well-formed XML: $releases"
else
    want="$version|2027-03-01|Fixes & more <for> everyone.|<li>Pieces <code>A&amp;B</code> line up over two lines.</li>"
    want+=$'\n'"0.9.0|2026-12-17|The one before.|<li>Something old.</li>"
    [ "$releases" = "$want" ] || fail "the metadata's releases: '$releases', wanted '$want'"
fi

# A hand edit is caught and named.
sed -i 's/Something old/Something new/' "$changelog"
news check 2>"$WORK/err" && fail "check passes a hand-edited changelog"
grep -q 'desktop/changelog disagrees with NEWS.md' "$WORK/err" || fail "check does not name the changelog: $(cat "$WORK/err")"

# A malformed NEWS.md is refused, with the line.
# the edit (sed) | text on stderr
bad=(
    "s/^## 0.9.0 (2026-12-17)/## 0.9.0/|NEWS.md:16: an entry's heading"
    "s/^## 0.9.0 (2026-12-17)/## 9.9.9 (2026-12-17)/|is listed above"
    "s/^## 0.9.0 (2026-12-17)/## 0.9.0 (2027-04-01)/|is dated before"
    "s/^## 0.9.0 (2026-12-17)/## 0.9.0 (2026-02-30)/|is no date"
    "s/^- Something old./Loose text./|NEWS.md:21: text in a section"
)
cp "$tree/NEWS.md" "$WORK/NEWS.good"
for b in "${bad[@]}"; do
    edit=${b%%|*} text=${b#*|}
    sed "$edit" "$WORK/NEWS.good" >"$tree/NEWS.md"
    news notes "$version" >/dev/null 2>"$WORK/err"
    got=$?
    [ "$got" = 1 ] || fail "NEWS.md edited '$edit': status $got, wanted 1"
    grep -q -F -- "$text" "$WORK/err" || fail "NEWS.md edited '$edit': stderr does not say '$text': $(cat "$WORK/err")"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
