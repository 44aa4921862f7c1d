#!/usr/bin/env bash
# One version: CMakeLists.txt's is what the game and the skin tool print,
# NEWS.md's newest entry, the Debian changelog's and the AppStream
# metadata's newest release, and the manual pages'; the changelog and the
# metadata's releases are NEWS.md's own; no other file of the source writes
# a version itself, so the port, the OPK and the release take theirs from
# tools/news.py.  Cheap: it runs each program once and builds nothing.
#
# NOUGHTS_BIN and NOUGHTS_SKIN_BIN, when set, are the game and the skin tool
# to ask for --version.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
news=$root/tools/news.py
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

version=$(python3 "$news" version) || { echo "FAIL: tools/news.py cannot read the version" >&2; exit 1; }
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "CMakeLists.txt's version '$version' is not X.Y.Z"

# NEWS.md's top entry, and the changelog and the releases written from it.
python3 "$news" check || fail "tools/news.py check: NEWS.md, CMakeLists.txt, desktop/changelog and the metadata disagree"
[ "$(head -n 1 "$root/desktop/changelog")" = "noughts ($version) unstable; urgency=medium" ] ||
    fail "desktop/changelog's latest entry is not $version"
metainfo=$root/desktop/org.noughts_and_crosses.noughts.metainfo.xml
newest=$(grep -o -m 1 '<release version="[^"]*"' "$metainfo" | cut -d '"' -f 2)
[ "$newest" = "$version" ] || fail "the metadata's newest release is '$newest', not $version"

# The manual pages' headers.
for page in "$root"/desktop/man/*.6; do
    grep -q "^\.TH .* \"noughts $version\"" "$page" || fail "$(basename "$page"): .TH does not say \"noughts $version\""
done

# The programs.
for pair in "${NOUGHTS_BIN:-}|noughts" "${NOUGHTS_SKIN_BIN:-}|noughts-skin"; do
    bin=${pair%%|*} name=${pair#*|}
    [ -n "$bin" ] || continue
    said=$(SDL_VIDEODRIVER=dummy "$bin" --version 2>&1)
    [ "$said" = "$name $version" ] || fail "$name --version says '$said', not '$name $version'"
done

# The home page is CMakeLists.txt's; the metadata's addresses are under it.
homepage=$(sed -n 's/^ *HOMEPAGE_URL "\([^"]*\)".*/\1/p' "$root/CMakeLists.txt")
[ -n "$homepage" ] || fail "CMakeLists.txt gives no HOMEPAGE_URL"
grep -o '<url type="homepage">[^<]*' "$metainfo" | grep -q -x -F "<url type=\"homepage\">$homepage" ||
    fail "the metadata's home page is not $homepage"
grep -o 'https\?://[^<"]*' "$metainfo" | grep -v -F "$homepage" | sed 's/^/  /' | grep . >&2 &&
    fail "the metadata has addresses outside $homepage (above)"

# Nowhere else is the version written out: a file that needs it reads it
# through tools/news.py.  The source's files, from git or, in a tarball,
# all but the build folders.
allowed=(CMakeLists.txt NEWS.md desktop/changelog desktop/org.noughts_and_crosses.noughts.metainfo.xml
    desktop/man/noughts.6 desktop/man/noughts-skin.6)
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    files=$(cd "$root" && git ls-files)
else
    files=$(cd "$root" && find . -path './build*' -prune -o -path ./dist -prune -o -type f -print | sed 's|^\./||')
fi
pattern="(^|[^0-9.])${version//./\\.}([^0-9]|\\.[^0-9]|\\.?\$)"
while IFS= read -r f; do
    [[ " ${allowed[*]} " == *" $f "* ]] && continue
    fail "$f writes version $version itself; take it from CMakeLists.txt through python3 tools/news.py version"
done < <(cd "$root" && tr '\n' '\0' <<<"$files" | xargs -0 grep -I -l -E -- "$pattern" 2>/dev/null)

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
