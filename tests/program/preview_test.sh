#!/usr/bin/env bash
# noughts-skin preview as a skin author runs it, with no display: the
# pictures it writes and what they show at key pixels of a tiny skin, skins
# the game would not load (nothing drawn, the loader's first failure named,
# a non-zero status), a skin whose font falls back, its command line, the
# output folders it refuses, and SIGINT and SIGTERM.
source "$(dirname "$0")/lib.sh"

# The skin tool is a desktop tool that no handheld build ships, and what it
# draws is the game's own drawing, which the unit tests check under the
# emulator too; its command line and files are checked natively.
if [ -n "${NOUGHTS_EMULATED:-}" ]; then
    echo "the skin tool is a desktop tool, its preview tested natively; skipped"
    exit 77
fi

if [ -z "${NOUGHTS_SKIN_BIN:-}" ]; then
    echo "FAIL: NOUGHTS_SKIN_BIN is not set (run these scripts through ctest)" >&2
    exit 2
fi

# The tool must need no display: a driver that needs one, and no display.
export SDL_VIDEODRIVER=x11
unset DISPLAY

# preview DIR NAME OUTDIR: runs the tool in DIR; sets STATUS, OUT (stdout)
# and ERR (stderr), both files.
preview() {
    local dir=$1
    shift
    OUT="$WORK/preview$((++RUNS)).out" ERR="$WORK/preview$RUNS.err"
    (cd "$dir" && timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_SKIN_BIN" preview "$@" >"$OUT" 2>"$ERR")
    STATUS=$?
}
RUNS=0

# image FILE W H COLOUR [DRAW...]: a PNG of one colour, with ImageMagick
# drawing primitives over it.
image() {
    local file=$1 w=$2 h=$3 colour=$4
    shift 4
    convert -size "${w}x$h" "xc:$colour" "$@" -type TrueColor "PNG24:$file"
}

# tinyskin DIR NAME: a small skin with one-colour art, every colour exact
# in 16 bits.  Squares 30x30 at x 100, 140, 180 and y 40, 80, 120; pieces
# 20x20 (first #C80000, second #0000C8); labels 60x15 (human #F8FC00,
# random #00FCF8, smart #F88000) whose right halves are the key colour, so
# that the highlight (#008000) or the background shows there; score blocks
# filled with #000080; row line 120x4 and column line 4x120 in white,
# rising diagonal #80F800 and falling #0080F8, 120x120.
tinyskin() {
    local s="$1/skins/$2"
    mkdir -p "$s"
    image "$s/bg.png" 320 240 "#282828"
    image "$s/sprites.png" 40 20 "#C80000" -fill "#0000C8" -draw "rectangle 20,0 39,19"
    image "$s/players.png" 60 45 "#FF00FF" -fill "#F8FC00" -draw "rectangle 0,0 29,14" \
        -fill "#00FCF8" -draw "rectangle 0,15 29,29" -fill "#F88000" -draw "rectangle 0,30 29,44"
    image "$s/horz.png" 120 4 "#F8FCF8"
    image "$s/vert.png" 4 120 "#F8FCF8"
    image "$s/diag1.png" 120 120 "#80F800"
    image "$s/diag2.png" 120 120 "#0080F8"
    cp "$NOUGHTS_SOURCE_DIR/fonts/quib.ttf" "$s/font.ttf"
    cat >"$s/config.txt" <<'EOF'
e alpha=FF,00,FF
a background=bg.png
b sprites=sprites.png
c rising diagonal=diag1.png
d falling diagonal=diag2.png
f text colour=F8,FC,F8
g X block=010,200,040,020
h O block=060,200,040,020
i draw block=110,200,040,020
j X score=010,200
k O score=060,200
l draw score=110,200
m first piece=000,000,020,020
n second piece=020,000,020,020
o squares=100,040,140,040,180,040,100,080,140,080,180,080,100,120,140,120,180,120
p square size=030,030
r background colour=00,00,80
s labels=players.png
t label set=060,015,000,000,000,015,000,030
u slots=010,010,250,010
v highlight=00,80,00
w row line=horz.png
x column line=vert.png
y font=font.ttf
z font size=012
EOF
}

# px565 NAME X Y: the colour at (X, Y) of NAME.png (320 wide), as RRGGBB
# with the bits that a 16-bit screen cannot hold cleared, so that classic
# SDL 1.2 (which leaves them zero) and sdl12-compat (which fills them)
# read alike.
px565() {
    local hex
    hex=$(pixel "$1" "$2" "$3")
    printf '%02X%02X%02X' $((0x${hex:0:2} & 0xF8)) $((0x${hex:2:2} & 0xFC)) $((0x${hex:4:2} & 0xF8))
}

expected_files="all-screens.png
boxes.png
game-cursor-empty.png
game-cursor-taken.png
opening.png
players-human-random-first.png
players-human-random-second.png
players-random-smart-first.png
players-random-smart-second.png
players-smart-human-first.png
players-smart-human-second.png
scores-0.png
scores-999.png
win-012.png
win-036.png
win-048.png
win-147.png
win-246.png
win-258.png
win-345.png
win-678.png"

# --- a good skin: the files, and nothing of the game's own output -------------------
dir=$(gamedir good)
tinyskin "$dir" tiny
preview "$dir" tiny pictures
what="preview of a good skin"
expect_status "$what" 0 "$STATUS" "$ERR"
[ "$(cd "$dir/pictures" 2>/dev/null && ls)" = "$expected_files" ] ||
    fail "$what: wrote '$(cd "$dir/pictures" 2>/dev/null && ls | tr '\n' ' ')'"
[ "$(cat "$OUT")" = "noughts-skin: 21 pictures of skin 'tiny' in pictures
noughts-skin: open pictures/all-screens.png first: every screen on one sheet" ] ||
    { fail "$what: stdout is not its summary and the sheet to open"; show "$OUT"; }
[ ! -s "$ERR" ] || { fail "$what: wrote to stderr"; show "$ERR"; }
for f in $expected_files; do
    identify -format '%m %wx%h\n' "$dir/pictures/$f" >"$WORK/identify" 2>&1
    want="PNG 320x240"
    [ "$f" = boxes.png ] && want="PNG 640x480"
    # Four screens to a row, each 320x240 with a 20-pixel caption, 8 apart.
    [ "$f" = all-screens.png ] && want="PNG 1320x1348"
    [ "$(cat "$WORK/identify")" = "$want" ] || fail "$what: $f is '$(cat "$WORK/identify")', wanted $want"
done

# Run again into the same directory: the pictures are replaced, others kept.
touch "$dir/pictures/mine.txt"
preview "$dir" tiny pictures
expect_status "preview into a used directory" 0 "$STATUS" "$ERR"
[ -e "$dir/pictures/mine.txt" ] || fail "preview into a used directory: removed a file of the user's"

# --- what the pictures show, at pixels the game's drawing decides --------------------
P="$WORK/pixels"
mkdir -p "$P"
for f in $expected_files; do
    [ "$f" = boxes.png ] || [ "$f" = all-screens.png ] && continue
    cp "$dir/pictures/$f" "$P/"
    convert "$P/$f" -depth 8 "rgb:$P/${f%.png}.rgb"
done

# picture | x | y | colour | what is there
pixels=(
    "opening|115|55|282828|square 0: background, no cursor"
    "opening|165|105|282828|square 4: background, no cursor yet"
    "opening|15|17|F8FC00|first slot: the human label"
    "opening|55|17|008000|first slot: highlight behind the label, first side selected"
    "opening|295|17|282828|second slot: background behind the label"
    "opening|30|215|282828|score block: no figures drawn yet"
    "game-cursor-empty|205|145|00FC00|square 8: the cursor on an empty square, green"
    "game-cursor-empty|145|85|C80000|square 4: the first side's piece"
    "game-cursor-empty|105|45|0000C8|square 0: the second side's piece"
    "game-cursor-empty|165|105|282828|square 4 beside its piece: background"
    "game-cursor-empty|185|45|C80000|square 2: the first side's second piece"
    "game-cursor-empty|105|125|0000C8|square 6: the second side's second piece"
    "game-cursor-empty|145|125|282828|square 7: empty"
    "game-cursor-empty|38|218|000080|X score block: filled with the background colour"
    "game-cursor-taken|165|105|F80000|square 4: the cursor on a piece, red"
    "game-cursor-taken|145|85|C80000|square 4: its piece over the red"
    "game-cursor-taken|205|145|282828|square 8: plain again once the cursor left"
    "win-012|125|55|F8FCF8|row line: top edge halfway down the row's squares"
    "win-012|125|58|F8FCF8|row line: its last row of pixels"
    "win-012|125|54|282828|row line: nothing above it"
    "win-012|125|59|282828|row line: nothing below it"
    "win-012|105|45|C80000|row 0-1-2: square 0 still shows its piece"
    "win-345|125|95|F8FCF8|middle row line"
    "win-678|125|135|F8FCF8|bottom row line"
    "win-036|115|65|F8FCF8|column line: left edge halfway across the column's squares"
    "win-036|114|65|282828|column line: nothing left of it"
    "win-036|119|65|282828|column line: nothing right of it"
    "win-147|155|65|F8FCF8|middle column line"
    "win-258|195|65|F8FCF8|right column line"
    "win-048|101|41|0080F8|falling diagonal: from the corner of square 0"
    "win-048|219|159|0080F8|falling diagonal: 120 pixels on"
    "win-246|101|41|80F800|rising diagonal: from the corner of square 0"
    "players-human-random-first|55|17|008000|first side selected: its slot highlighted"
    "players-human-random-first|255|17|00FCF8|second slot: the random label"
    "players-human-random-first|295|17|282828|second slot: not highlighted"
    "players-human-random-second|55|17|282828|second side selected: first slot plain"
    "players-human-random-second|295|17|008000|second side selected: its slot highlighted"
    "players-random-smart-second|15|17|00FCF8|first slot: the random label"
    "players-random-smart-second|255|17|F88000|second slot: the smart label"
    "players-smart-human-first|15|17|F88000|first slot: the smart label"
    "players-smart-human-first|255|17|F8FC00|second slot: the human label"
    "scores-0|48|218|000080|X score block: filled with the background colour"
)
for c in "${pixels[@]}"; do
    IFS='|' read -r name x y want note <<<"$c"
    got=$(px565 "$P/$name" "$x" "$y")
    [ "$got" = "$want" ] || fail "$name.png ($x, $y), $note: $got, wanted $want"
done

# The figures: one win for the first side in the O block after a won game;
# 999 has more ink than 0 in every block.
[ "$(bright "$P/win-012" 60 200 40 20)" -gt 0 ] || fail "win-012.png: no figure in the O block"
for block in "10 200" "60 200" "110 200"; do
    # shellcheck disable=SC2086  # x and y
    zero=$(bright "$P/scores-0" $block 40 20) nines=$(bright "$P/scores-999" $block 40 20)
    [ "$zero" -gt 0 ] && [ "$nines" -gt "$zero" ] ||
        fail "score block at $block: $zero bright pixels for 0 and $nines for 999"
done

# The boxes: the opening screen at twice its size, square 4 outlined.
convert "$dir/pictures/boxes.png" -depth 8 "rgb:$P/boxes.rgb"
got=$(od -An -tx1 -v -j $(((180 * 640 + 280) * 3)) -N3 "$P/boxes.rgb" | tr -d ' \n' | tr a-f A-F)
[ "$got" = "FFD700" ] || fail "boxes.png: no square outline at (280, 180), found $got"
hex=$(od -An -tx1 -v -j $(((300 * 640 + 300) * 3)) -N3 "$P/boxes.rgb" | tr -d ' \n' | tr a-f A-F)
got=$(printf '%02X%02X%02X' $((0x${hex:0:2} & 0xF8)) $((0x${hex:2:2} & 0xFC)) $((0x${hex:4:2} & 0xF8)))
[ "$got" = "282828" ] || fail "boxes.png: square 4 not enlarged from the opening screen, found $got at (300, 300)"

# The sheet: each screen, in the order of the table in the guide, exactly
# as its own picture, with its name written under it in the strip below;
# the cell after the last screen is empty.
sheet_order="opening game-cursor-empty game-cursor-taken win-012 win-345 win-678 win-036 win-147 win-258
win-048 win-246 players-human-random-first players-human-random-second players-random-smart-first
players-random-smart-second players-smart-human-first players-smart-human-second scores-0 scores-999"
convert "$dir/pictures/all-screens.png" -depth 8 "rgb:$P/sheet.rgb"
cell=0
for name in $sheet_order; do
    x=$((8 + cell % 4 * 328)) y=$((8 + cell / 4 * 268))
    got=$(convert -size 1320x1348 -depth 8 "rgb:$P/sheet.rgb" -crop "320x240+$x+$y" +repage rgb:- | md5sum)
    want=$(md5sum <"$P/$name.rgb")
    [ "$got" = "$want" ] || fail "all-screens.png: the cell at $x,$y is not $name.png"
    [ "$(convert -size 1320x1348 -depth 8 "rgb:$P/sheet.rgb" -crop "320x20+$x+$((y + 240))" +repage \
        -depth 8 rgb:- | od -An -tu1 -v -w3 | awk '$1 >= 240 { n++ } END { print n + 0 }')" -gt 40 ] ||
        fail "all-screens.png: no name under $name"
    cell=$((cell + 1))
done
[ "$cell" -eq 19 ] || fail "the sheet's order names $cell screens, not the 19"
[ "$(convert -size 1320x1348 -depth 8 "rgb:$P/sheet.rgb" -crop "320x260+992+1080" +repage -unique-colors \
    -depth 8 txt:- | grep -c -v '^#')" = 1 ] || fail "all-screens.png: the cell after the last screen is not empty"
# Drawn again, the sheet is the same to the byte.
preview "$dir" tiny again
cmp -s "$dir/pictures/all-screens.png" "$dir/again/all-screens.png" || fail "all-screens.png differs when drawn again"

# --- skins the game would not load ---------------------------------------------------
dir=$(gamedir broken)
for name in nosprites nokey crlf nofontfile; do
    tinyskin "$dir" "$name"
done
sed -i 's/^b sprites=sprites.png$/b sprites=missing.png/' "$dir/skins/nosprites/config.txt"
sed -i '/^z/d' "$dir/skins/nokey/config.txt"
sed -i 's/$/\r/' "$dir/skins/crlf/config.txt"
sed -i 's/^y font=font.ttf$/y font=nosuch.ttf/' "$dir/skins/nofontfile/config.txt"
long=$(printf 'x%.0s' {1..238})

# skin | the first line on stderr
broken=(
    "nosuch|skins/nosuch/config.txt: error: Unable to open 'skins/nosuch/config.txt'"
    "nosprites|skins/nosprites/config.txt:3: error: Couldn't load the ox image"
    "nokey|skins/nokey/config.txt: error: Counts didn't match"
    "crlf|skins/crlf/config.txt:1: error: Alpha colour line is bad"
    "nofontfile|skins/nofontfile/config.txt:24: error: Unable to load desired font line"
    "$long|skins/$long/config.txt: error: Skin and path to long for variable"
)
for c in "${broken[@]}"; do
    IFS='|' read -r name first <<<"$c"
    what="preview of skin '${name:0:20}'"
    rm -rf "$dir/pictures"
    preview "$dir" "$name" pictures
    expect_status "$what" 1 "$STATUS" "$ERR"
    [ "$(head -n1 "$ERR")" = "$first" ] || { fail "$what: first stderr line is not '$first'"; show "$ERR"; }
    expect_line "$what" "$ERR" "instead; nothing was drawn"
    [ ! -e "$dir/pictures" ] || fail "$what: made the picture directory for a skin that does not load"
    [ ! -s "$OUT" ] || { fail "$what: wrote to stdout"; show "$OUT"; }
    ! grep -q -E "^(ENTERED loadskin|Just read in:|Counts)" "$ERR" || fail "$what: passed the loader's progress on"
done

# The line of config.txt and the file it named come with the failure.
preview "$dir" nosprites pictures
expect_line "failure of an image line" "$ERR" "    3 | b sprites=missing.png"
expect_line "failure of an image line" "$ERR" "note: the file is skins/nosprites/missing.png"
preview "$dir" crlf pictures
expect_line "failure of a line with a carriage return" "$ERR" "    1 | e alpha=FF,00,FF\\r"
preview "$dir" nokey pictures
grep -q "note: 24 line(s) were accepted, and the game needs exactly 25" "$ERR" ||
    { fail "missing key: the count is not explained"; show "$ERR"; }

# With no room for the loader's lines (here: a file size limit of 0, as a
# full TMPDIR would leave it) the failure cannot be named, and the tool says
# why instead of "without saying why".  Its stderr goes through a pipe to a
# file that cat, unlimited, writes.
(
    trap '' XFSZ
    ulimit -f 0
    cd "$dir" && TMPDIR="$WORK" exec "$NOUGHTS_SKIN_BIN" preview nosprites pictures 2>&1 >/dev/null
) | cat >"$WORK/nospace.err"
status=${PIPESTATUS[0]}
what="a failing skin with no room for the loader's lines"
expect_status "$what" 1 "$status" "$WORK/nospace.err"
grep -q -F "skins/nosprites/config.txt: error: the game's loader refused the skin, but its lines could not be kept in a scratch file in $WORK: File too large" "$WORK/nospace.err" ||
    { fail "$what: the reason is not named"; show "$WORK/nospace.err"; }

# A skin's folder given as a path is taken as it stands, from any folder,
# one the game would not load included.
preview "$dir" skins/nokey/ pictures
expect_status "a path to a skin that does not load" 1 "$STATUS" "$ERR"
expect_line "a path to a skin that does not load" "$ERR" "skins/nokey/config.txt: error: Counts didn't match"
elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
tinyskin "$elsewhere" mine
mv "$elsewhere/skins/mine" "$elsewhere/mine"
rmdir "$elsewhere/skins"
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
preview "$elsewhere" ./mine pictures
what="a path to a skin outside skins/"
expect_status "$what" 0 "$STATUS" "$ERR"
[ "$(cd "$elsewhere/pictures" 2>/dev/null && ls)" = "$expected_files" ] || fail "$what: not every picture written"
[ "$(ls "$elsewhere")" = "$(printf 'mine\npictures')" ] || fail "$what: files left beside it: $(ls "$elsewhere")"
[ -z "$(ls -A "$TMPDIR")" ] || fail "$what: left $(ls -A "$TMPDIR") in TMPDIR"
# A failure there names the files where they are.
sed -i 's/^b sprites=.*/b sprites=missing.png/' "$elsewhere/mine/config.txt"
preview "$elsewhere" ./mine pictures
expect_status "$what, broken" 1 "$STATUS" "$ERR"
expect_line "$what, broken" "$ERR" "note: the file is ./mine/missing.png"
[ -z "$(ls -A "$TMPDIR")" ] || fail "$what, broken: left $(ls -A "$TMPDIR") in TMPDIR"
unset TMPDIR

# No font opens at all: the game's loader ends the program, and the tool
# still names the reason and draws nothing.
tinyskin "$dir" badfont
echo "not a font" >"$dir/skins/badfont/font.ttf"
rm "$dir/quib.ttf"
preview "$dir" badfont pictures
what="preview with no font that opens"
expect_status "$what" 1 "$STATUS" "$ERR"
[ "$(head -n1 "$ERR")" = "skins/badfont/config.txt: error: Unable to load a font at all" ] ||
    { fail "$what: the fatal failure is not named first"; show "$ERR"; }
[ ! -e "$dir/pictures" ] || fail "$what: made the picture directory"
[ ! -s "$OUT" ] || { fail "$what: wrote to stdout"; show "$OUT"; }

# The skin's font does not open but quib.ttf does: the game plays with the
# skin, and so the preview draws it, with a warning.
cp "$NOUGHTS_SOURCE_DIR/fonts/quib.ttf" "$dir/"
preview "$dir" badfont pictures
what="preview with the skin's font falling back"
expect_status "$what" 0 "$STATUS" "$ERR"
expect_line "$what" "$ERR" "skins/badfont/config.txt: warning: In the Default font part, opps"
[ "$(cd "$dir/pictures" 2>/dev/null && ls)" = "$expected_files" ] || fail "$what: not every picture written"

# --- the command line --------------------------------------------------------------------
dir=$(gamedir cmdline)
tinyskin "$dir" tiny
touch "$dir/afile"
# arguments | status | a line on stderr (or stdout for help)
cmdlines=(
    "|2|usage: noughts-skin preview NAME|DIR OUTDIR"
    "tiny|2|usage: noughts-skin preview NAME|DIR OUTDIR"
    "tiny out extra|2|usage: noughts-skin preview NAME|DIR OUTDIR"
    "--help|0|usage: noughts-skin preview NAME|DIR OUTDIR"
    "tiny afile|1|noughts-skin: error: cannot write the pictures to afile: it exists and is not a directory"
    "tiny nosuchdir/out|1|noughts-skin: error: cannot write the pictures to nosuchdir/out: its parent directory nosuchdir does not exist"
)
for c in "${cmdlines[@]}"; do
    IFS='|' read -r args status line <<<"$c"
    what="preview $args"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    preview "$dir" $args
    expect_status "$what" "$status" "$STATUS" "$ERR"
    if [ "$status" = 0 ]; then
        expect_line "$what" "$OUT" "$line"
    else
        expect_line "$what" "$ERR" "$line"
    fi
done
[ "$(cd "$dir" && ls)" = "$(printf 'afile\nquib.ttf\nskins')" ] || fail "a refused command line left files behind"

# --- where the pictures go -------------------------------------------------------------
# Only plain files of OUTDIR are replaced, each by a whole new picture: a link
# is not followed, a pipe not opened, and the skin's own folder is refused.
dir=$(gamedir outdirs)
tinyskin "$dir" tiny
echo "the user's own" >"$dir/precious"
skinfiles=$(cd "$dir/skins/tiny" && ls -la --time-style=+%s%N)
# setup | arguments | status | a line on stderr (or stdout when 0)
outdirs=(
    "|tiny new/|0|noughts-skin: $(wc -w <<<"$expected_files") pictures of skin 'tiny' in new"
    "mkdir -p link && ln -s ../precious link/opening.png|tiny link|1|noughts-skin: error: cannot write link/opening.png: it is a symbolic link, and the preview replaces only plain files it may have made"
    "mkdir -p fifo && mkfifo fifo/boxes.png|tiny fifo|1|noughts-skin: error: cannot write fifo/boxes.png: it is a named pipe, socket or device, and the preview replaces only plain files it may have made"
    "|tiny skins/tiny|1|noughts-skin: error: skins/tiny is the folder of skin 'tiny' or lies in it: the pictures could"
    "|tiny skins/tiny/|1|noughts-skin: error: skins/tiny is the folder of skin 'tiny' or lies in it: the pictures could"
    "|tiny skins/tiny/previews|1|noughts-skin: error: skins/tiny/previews is the folder of skin 'tiny' or lies in it: the pictures could"
    "ln -sfn skins/tiny alias|tiny alias|1|noughts-skin: error: alias is the folder of skin 'tiny' or lies in it: the pictures could"
    "mkdir -p real && ln -sfn real lnk|tiny lnk/|1|noughts-skin: error: cannot write the pictures to lnk: it is a symbolic link; name the folder it leads to"
)
for c in "${outdirs[@]}"; do
    IFS='|' read -r setup args status line <<<"$c"
    what="preview $args"
    (cd "$dir" && eval "$setup")
    # shellcheck disable=SC2086  # the arguments are split on purpose
    preview "$dir" $args
    expect_status "$what" "$status" "$STATUS" "$ERR"
    if [ "$status" = 0 ]; then expect_line "$what" "$OUT" "$line"; else expect_line "$what" "$ERR" "$line"; fi
    leftover=$(cd "$dir" && find . -name '.*.png.*')
    [ -z "$leftover" ] || fail "$what: left temporary files: $leftover"
done
[ "$(cat "$dir/precious")" = "the user's own" ] || fail "a link in OUTDIR: the file it points to was written"
[ -L "$dir/link/opening.png" ] || fail "a link in OUTDIR was replaced"
[ -p "$dir/fifo/boxes.png" ] || fail "a named pipe in OUTDIR was replaced"
# Known before anything is written, so nothing is.
[ "$(ls -A "$dir/link")" = opening.png ] || fail "a link in OUTDIR: pictures were written all the same"
[ "$(ls -A "$dir/fifo")" = boxes.png ] || fail "a named pipe in OUTDIR: pictures were written all the same"
[ -z "$(ls -A "$dir/real")" ] || fail "OUTDIR a link: pictures were written through it"
[ "$(cd "$dir/skins/tiny" && ls -la --time-style=+%s%N)" = "$skinfiles" ] || fail "the skin's folder changed"

# A write that fails (here: past the file size limit) leaves no temporary
# file behind.
mkdir -p "$dir/small"
# The limit holds for the tool alone: its stderr goes through a pipe to a
# file that cat, unlimited, writes.
(
    trap '' XFSZ
    ulimit -f 0
    cd "$dir" && exec "$NOUGHTS_SKIN_BIN" preview tiny small 2>&1 >/dev/null
) | cat >"$WORK/limited.err"
expect_status "a write past the file size limit" 1 "${PIPESTATUS[0]}" "$WORK/limited.err"
grep -q "^noughts-skin: error: cannot write small/opening.png: " "$WORK/limited.err" ||
    { fail "a write past the file size limit: no error"; show "$WORK/limited.err"; }
leftover=$(cd "$dir/small" && ls -A | grep -v '^[a-z0-9-]*\.png$')
[ -z "$leftover" ] || fail "a write past the file size limit left temporary files: $leftover"

# --- OUTDIR swapped for a link while the preview runs ----------------------------------
# The folder is opened once and the pictures go into what was opened, never
# through a link put in the folder's place.  The swap is made while the tool
# is held on its report of a late failing line of 200 kB, written to a pipe
# that is read no further than its first byte: past the checks of OUTDIR,
# before any picture is written.
tinyskin "$dir" held
printf 'a=%0200000d\n' 0 >>"$dir/skins/held/config.txt"
mkdir -p "$dir/swapped" "$dir/target"
rm -f "$WORK/held.fifo"
mkfifo "$WORK/held.fifo"
exec 7<>"$WORK/held.fifo"
(cd "$dir" && exec timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_SKIN_BIN" preview held swapped >/dev/null 2>"$WORK/held.fifo") &
runner=$!
PIDS+=("$runner")
what="OUTDIR swapped for a link while the preview runs"
read -r -N 1 -t "$RUN_TIMEOUT" -u 7 _ || fail "$what: the preview wrote nothing on stderr"
mv "$dir/swapped" "$dir/swapped.away"
ln -s target "$dir/swapped"
# The rest is read through a reader of its own; the test's end of the pipe,
# which writes as well, is closed so that the reader sees the tool's end.
cat "$WORK/held.fifo" >"$WORK/held.err" 7<&- &
reader=$!
exec 7<&-
finished "$runner"
wait "$reader"
expect_status "$what" 1 "$STATUS" "$WORK/held.err"
grep -q -F "noughts-skin: error: cannot write the pictures to swapped: it is a symbolic link; name the folder it leads to" "$WORK/held.err" ||
    { fail "$what: no error naming the link"; show "$WORK/held.err"; }
[ -z "$(ls -A "$dir/target")" ] || fail "$what: wrote into the link's target: $(ls -A "$dir/target")"
[ -z "$(ls -A "$dir/swapped.away")" ] || fail "$what: wrote pictures after all"

# --- a full disk -----------------------------------------------------------------------
# A disk that fills up, as a small library standing in front of write()
# makes it: the system's reason is named, and the pictures are written all
# or none, the ones of an earlier run left as they were.
cc -shared -fPIC -o "$WORK/nospace.so" -x c - -ldl <<'CODE' || fail "cannot build the full-disk stand-in"
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
/* Writes to plain files succeed until NOSPACE_BYTES bytes are written in
   all, and then fail as on a full disk. */
ssize_t write(int fd, const void *buf, size_t n)
{
    static ssize_t (*real)(int, const void *, size_t);
    static long long left = -1;
    struct stat st;
    if (!real)
        real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (left < 0)
        left = getenv("NOSPACE_BYTES") ? atoll(getenv("NOSPACE_BYTES")) : 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        if ((long long)n > left)
            n = (size_t)left;
        left -= (long long)n;
    }
    return real(fd, buf, n);
}
CODE
preview "$dir" tiny full
expect_status "a first preview into full" 0 "$STATUS" "$ERR"
# Names, sizes and times of the pictures, and what they hold (not the
# folder's own time, which a temporary file made and removed changes).
before=$(cd "$dir/full" && ls -lA --time-style=+%s%N && md5sum ./*.png)
# Room for nothing, and room for every picture but the last byte.
for bytes in 0 $(($(cat "$dir"/full/*.png | wc -c) - 1)); do
    what="a full disk with $bytes bytes left"
    # stderr through a pipe: a file would be on the full disk too.
    # A sanitized tool wants its runtime loaded first; the stand-in
    # only passes write() on to it.
    (cd "$dir" && NOSPACE_BYTES=$bytes LD_PRELOAD="$WORK/nospace.so" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        exec "$NOUGHTS_SKIN_BIN" preview tiny full 2>&1 >/dev/null) | cat >"$WORK/full.err"
    expect_status "$what" 1 "${PIPESTATUS[0]}" "$WORK/full.err"
    grep -q -E "^noughts-skin: error: cannot write full/[a-z0-9-]+\.png: No space left on device$" "$WORK/full.err" ||
        { fail "$what: the cause is not named"; show "$WORK/full.err"; }
    expect_line "$what" "$WORK/full.err" "note: no picture was written"
    [ "$(cd "$dir/full" && ls -lA --time-style=+%s%N && md5sum ./*.png)" = "$before" ] ||
        fail "$what: the pictures of the earlier run changed, or temporary files were left"
done

# --- image formats ---------------------------------------------------------------------
# Images are read by their content, whatever their names say: BMP, JPEG,
# GIF, PCX and TGA (as paint programs write it, bottom row first) are drawn;
# a TIFF is refused with the reason.
dir=$(gamedir formats)
for format in BMP3 JPEG GIF PCX TGA TIFF; do
    tinyskin "$dir" "$format"
    convert "$dir/skins/$format/bg.png" "$format:$dir/skins/$format/bg.img"
    sed -i 's/^a background=bg.png$/a background=bg.img/' "$dir/skins/$format/config.txt"
done
for format in BMP3 JPEG GIF PCX TGA; do
    preview "$dir" "$format" "$format-pictures"
    expect_status "a $format background" 0 "$STATUS" "$ERR"
done
preview "$dir" TIFF tiff
expect_status "a TIFF background" 1 "$STATUS" "$ERR"
grep -q -F "note: skins/TIFF/bg.img is a TIFF image: the game does not read TIFF images (" "$ERR" ||
    { fail "a TIFF background: no reason given"; show "$ERR"; }

# --- stopped by a signal ------------------------------------------------------------------
# The preview ends on SIGINT (Ctrl-C) and SIGTERM as other tools do.  Its
# report of a skin's late failure quotes the failing line, and with a line of
# 200 kB it is held on writing to a pipe that is read no further than its
# first byte, the sign that the tool is past setting up: stopped there, for
# certain, with no picture written.
tinyskin "$dir" stuck
printf 'a=%0200000d\n' 0 >>"$dir/skins/stuck/config.txt"
for sig in INT TERM; do
    what="SIG$sig to the preview"
    rm -rf "$dir/stuckpics" "$WORK/stderr.fifo"
    mkfifo "$WORK/stderr.fifo"
    exec 7<>"$WORK/stderr.fifo"
    (cd "$dir" && exec timeout -k 5 "$RUN_TIMEOUT" "$NOUGHTS_SKIN_BIN" preview stuck stuckpics >/dev/null 2>"$WORK/stderr.fifo") &
    runner=$!
    PIDS+=("$runner")
    read -r -N 1 -t "$RUN_TIMEOUT" -u 7 _ || fail "$what: the preview wrote nothing on stderr"
    tool=$(pgrep -P "$runner" | head -n1)
    kill "-$sig" "$tool"
    finished "$runner"
    exec 7<&-
    want=$((128 + $(kill -l "$sig")))
    [ "$STATUS" = "$want" ] || fail "$what: status $STATUS, wanted $want (ended by the signal)"
    [ ! -e "$dir/stuckpics" ] || fail "$what: pictures were written after the signal"
done

finish
