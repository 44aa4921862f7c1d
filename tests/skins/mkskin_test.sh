#!/usr/bin/env bash
# The skin maker: every shipped skin, and the game's last-resort font, made
# again from its description in a copy of the repository come out byte for
# byte as committed; a copy outside a repository writes only where --out
# says, in another format when asked; a bad command line exits 2.  Run by
# tools/test.sh.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
bash "$src/tools/deps.sh" python3-pil fonts-dejavu-core fonts-dejavu-extra
work=$(mktemp -d "${TMPDIR:-/tmp}/noughts-mkskin.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
py=/usr/bin/python3

# In a copy of the repository: the skins and fonts are made in place.
repo="$work/repo"
mkdir -p "$repo"
(cd "$src" && tar -cf - CMakeLists.txt tools/mkskin.py tools/skinart.py tools/skinconfig.py tools/skinformat.py \
    tools/skindesc skins fonts) | tar -C "$repo" -xf -
rm -rf "$repo"/tools/__pycache__ "$repo"/tools/skindesc/__pycache__
cp -a "$repo" "$work/made"
"$py" "$work/made/tools/mkskin.py" >"$work/out" 2>&1 || fail "mkskin.py failed: $(cat "$work/out")"
diff -r -x __pycache__ "$repo" "$work/made" || fail "the made skins differ from the committed ones"
for skin in "$src"/skins/*/; do
    grep -q "wrote .*/skins/$(basename "$skin")\$" "$work/out" || fail "no skin made for $skin"
done

# Outside a repository: only the named skin, only under --out.
tools="$work/tools"
cp -r "$repo/tools" "$tools"
"$py" "$tools/mkskin.py" --out "$work/elsewhere" chalk >"$work/out" 2>&1 || fail "--out: $(cat "$work/out")"
diff -r "$src/skins/chalk" "$work/elsewhere/chalk" || fail "chalk made under --out differs"
[ "$(ls "$work/elsewhere")" = chalk ] || fail "--out chalk wrote more: $(ls "$work/elsewhere")"
# Another format: the same skin beside it, its config.txt naming the new files.
"$py" "$tools/mkskin.py" --out "$work/elsewhere" --format tga default >"$work/out" 2>&1 || fail "--format: $(cat "$work/out")"
tga="$work/elsewhere/default-tga"
[ -f "$tga/pieces.tga" ] && grep -q -x 'b piece sprite sheet=pieces.tga' "$tga/config.txt" &&
    [ -f "$tga/DejaVuSans-Bold.ttf" ] || fail "--format tga: $(ls "$tga" 2>&1)"

# Command lines: status and the first words of the message.
while IFS='|' read -r args status words; do
    set +e
    # shellcheck disable=SC2086
    "$py" "$tools/mkskin.py" $args >"$work/out" 2>&1
    got=$?
    set -e
    [ "$got" = "$status" ] || fail "mkskin.py $args: status $got, not $status: $(cat "$work/out")"
    grep -q -- "$words" "$work/out" || fail "mkskin.py $args: no '$words' in: $(cat "$work/out")"
done <<'CASES'
--help|0|usage: mkskin.py
--bogus|2|unknown option --bogus
--out|2|--out needs a folder
--format bmp|2|--format takes one of
|2|say where with --out DIR
--out /nonexistent-dir/x nosuch|2|no skin description
CASES
echo "mkskin: ok"
