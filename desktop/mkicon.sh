#!/usr/bin/env bash
# mkicon.sh SKINDIR OUT.png -- the desktop icon, made from a skin's own art:
# the board's top-left two by two squares cut from the background, with the
# first piece in the top-left square and the second in the one diagonally
# below it.  Needs ImageMagick's convert.  The PNG carries no date or time
# chunk, so the same skin makes the same bytes.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: mkicon.sh SKINDIR OUT.png" >&2
    exit 2
fi
skin=$1 out=$2
config="$skin/config.txt"
[ -r "$config" ] || { echo "mkicon.sh: cannot read $config" >&2; exit 1; }
command -v convert >/dev/null || { echo "mkicon.sh: ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }

# value KEY: the value of the line with KEY in the skin's config.txt.
value() {
    local v
    v=$(sed -n "s/^$1[^=]*=//p" "$config" | head -n1)
    [ -n "$v" ] || { echo "mkicon.sh: $config has no value for key $1" >&2; exit 1; }
    echo "$v"
}
# numbers VALUE: its three-digit fields as plain decimals.
numbers() {
    local IFS=, f
    for f in $1; do printf '%d ' "$((10#$f))"; done
}

read -r -a squares <<<"$(numbers "$(value o)")"
read -r w h <<<"$(numbers "$(value p)")"
read -r -a first <<<"$(numbers "$(value m)")"
read -r -a second <<<"$(numbers "$(value n)")"
alpha="#$(value e | tr -d ,)"
background="$skin/$(value a)"
pieces="$skin/$(value b)"

# Square 0 and square 4 (one row down, one column right), with a margin of
# the gap between squares around them, cut square.
x0=${squares[0]} y0=${squares[1]} x4=${squares[8]} y4=${squares[9]}
gap=$(((x4 - x0 - w) / 2))
side=$((x4 + w + gap - (x0 - gap)))
left=$((x0 - gap)) top=$((y0 - gap))
convert "$background" -crop "${side}x${side}+${left}+${top}" +repage \
    \( "$pieces" -crop "${first[2]}x${first[3]}+${first[0]}+${first[1]}" +repage -transparent "$alpha" \) \
    -geometry "+$gap+$gap" -composite \
    \( "$pieces" -crop "${second[2]}x${second[3]}+${second[0]}+${second[1]}" +repage -transparent "$alpha" \) \
    -geometry "+$((x4 - left))+$((y4 - top))" -composite \
    -resize 128x128 -strip -define png:exclude-chunks=date,time "$out"
