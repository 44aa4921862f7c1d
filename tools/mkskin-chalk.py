#!/usr/bin/python3
"""Build the shipped skin "chalk" for the 320x240 screen.

    /usr/bin/python3 tools/mkskin-chalk.py [--format FMT]

(--format gif, pcx, tga, pnm or xpm writes the same skin in that format into
skins/chalk-FMT instead; see tools/skinformat.py)

writes into skins/chalk (relative to the repository, wherever it is run from):

    config.txt        the skin's 25 keyed lines, with remarks for skin authors
    slate.png         the whole screen: a chalkboard in a wooden frame
    chalk-pieces.png  the two pieces stacked: nought (first clip), cross below
    labels.png        the three player-type labels side by side
    row.png           win line over a row
    column.png        win line over a column
    rising.png        win line over the rising diagonal (squares 2-4-6)
    falling.png       win line over the falling diagonal (squares 0-4-8)
    DejaVuSerifCondensed-Bold.ttf  the skin's font
    LICENSE-font.txt  the DejaVu font licence

The font and its licence are copied from the system's DejaVu package
(Debian: fonts-dejavu-extra) when it is installed; otherwise the copies
already in the skin are kept and used.  Needs Pillow (Debian: python3-pil).

What this skin shows of the format, beside the default skin:

  * The board stands on the right, 50 x 50 squares 6 pixels apart, with the
    chalk grid drawn in the gaps of the background.
  * The colour key is cyan (00,FF,FF), not magenta; no image but the key
    colour itself comes near it, and the background has none of it at all.
  * The sprite sheet holds its pieces one above the other and the labels
    stand side by side: a clip can sit anywhere in its image.
  * The score areas are restored from the background: the X and O score
    blocks are at 000,000, so the game copies each area (the score
    position, with its block's width and height) from the slate, texture
    and all, instead of filling a block with the background colour.  The
    draw block sits at 000,000 too, since its position is never read.
    The figures are drawn at each area's top-left corner.
  * Chalk strokes have hard, ragged edges: a colour key has no partial
    transparency, so the dust between strokes is simply left out.

Change the constants below and run the script again to restyle the skin.
"""

import os
import random
import shutil
import sys

from skinconfig import colour, n3, pair, rect, rgb
import skinconfig
import skinformat
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = os.path.join(ROOT, "skins", "chalk")
SYSFONTS = "/usr/share/fonts/truetype/dejavu"
SYSLICENCE = "/usr/share/doc/fonts-dejavu-extra/copyright"

SCREEN_W, SCREEN_H = 320, 240
SS = 4                        # supersampling for smooth shapes before the chalk breaks them up
SEED = 1907                   # every run draws the same dust

FONT = "DejaVuSerifCondensed-Bold.ttf"   # key y: score figures and message screen
FONT_SIZE = 18                           # key z: "999" is 33 x 22 pixels at this size


# --- colours (all exact in RGB565, the screen's depth) -----------------------

KEY = (0, 255, 255)            # key e: the colour key (cyan)
TEXT_COLOUR = rgb("#F8E8A0")   # key f: score figures, yellow chalk
BG_COLOUR = rgb("#203830")     # key r: behind the background (never seen: it is opaque)
HIGHLIGHT = rgb("#B04830")     # key v: brick red behind the label of the side to move

SLATE = rgb("#284438")         # the board's paint
SLATE_GRAIN = 6                # how far the grain strays from it, per component
WOOD = rgb("#805028")
WOOD_DARK = rgb("#583818")
WOOD_LIGHT = rgb("#A07040")
CHALK = rgb("#F0F0E8")         # white chalk: grid, nought, labels
CHALK_DIM = rgb("#B8C0B0")     # headings and boxes
CHALK_YELLOW = rgb("#F8E8A0")  # win lines
CHALK_PINK = rgb("#F8A0A8")    # the cross

# --- geometry -------------------------------------------------------------------

FRAME = 7                      # wooden border round the whole screen
SQ = 50                        # key p: every square is SQ x SQ
GAP = 6
BOARD = 3 * SQ + 2 * GAP       # 162
BOARD_X, BOARD_Y = 146, 50     # key o: top-left corner of square 0
SQUARES = [(BOARD_X + c * (SQ + GAP), BOARD_Y + r * (SQ + GAP))
           for r in range(3) for c in range(3)]

NOUGHT_CLIP = (0, 0, SQ, SQ)   # key m: clip[0], mark -1, first slot, O tally
CROSS_CLIP = (0, SQ, SQ, SQ)   # key n: clip[1], mark 0, second slot, X tally

LABEL_W, LABEL_H = 96, 22      # key t: each label, and so each slot
LABEL_SIZE = 13
LABELS = ["Human", "Random CPU", "Smart CPU"]   # player types 0, 1, 2, left to right
SLOT_X = 36
SLOT1 = (SLOT_X, 72)           # key u, first pair: the nought's side
SLOT2 = (SLOT_X, 100)          # key u, second pair: the cross's side
ICON = 18                      # piece icons beside the slots and scores

# Score areas, restored from the background: the figure's top-left corner
# is the area's.  Three digits of the font fit with room to spare.
SCORE_W, SCORE_H = 48, 24
SCORE_X = 76
O_AREA = (SCORE_X, 144)        # key k: the nought's wins (O tally)
X_AREA = (SCORE_X, 174)        # key j: the cross's wins (X tally)
DRAW_AREA = (SCORE_X, 204)     # key l: draws

LINE_W = 5                     # chalk win lines
LINE_INSET = 6


# --- helpers ----------------------------------------------------------------------

def font(size):
    return ImageFont.truetype(os.path.join(SKIN, FONT), size)


def mask(w, h, paint):
    """A coverage mask: paint(draw, scale) draws in white at SS times the
    size; the result is w x h."""
    big = Image.new("L", (w * SS, h * SS), 0)
    paint(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.BOX)


def chalky(cover, colour, rng, dust=0.14, threshold=100):
    """Hard-edged chalk: KEY wherever the stroke does not reach threshold,
    and a share of the stroke's pixels left out as dust."""
    w, h = cover.size
    out = Image.new("RGB", (w, h), KEY)
    px, cov = out.load(), cover.load()
    for y in range(h):
        for x in range(w):
            if cov[x, y] >= threshold and rng.random() >= dust:
                shade = rng.randint(-12, 0)
                px[x, y] = tuple(max(0, c + shade) for c in colour)
    return out


def snap565(img):
    """Round every pixel down to what RGB565 holds, as the screen will."""
    return Image.merge("RGB", [ch.point(lambda v, m=m: v & m)
                               for ch, m in zip(img.split(), (0xF8, 0xFC, 0xF8))])


def stroke_line(points, width):
    def paint(d, s):
        pts = [(x * s, y * s) for x, y in points]
        d.line(pts, fill=255, width=round(width * s))
        r = width * s / 2
        for x, y in pts:
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return paint


# --- pieces ---------------------------------------------------------------------------

def nought(size, rng):
    m = size * 9 // SQ
    width = max(2, size * 5 // SQ)

    def paint(d, s):
        d.ellipse([m * s, m * s, (size - m) * s, (size - m) * s], fill=255)
        i = m + width
        d.ellipse([i * s, i * s, (size - i) * s, (size - i) * s], fill=0)
    return chalky(mask(size, size, paint), CHALK, rng)


def cross(size, rng):
    m = size * 11 // SQ
    width = max(2, size * 5 // SQ)

    def paint(d, s):
        stroke_line([(m, m), (size - m, size - m)], width)(d, s)
        stroke_line([(m, size - m), (size - m, m)], width)(d, s)
    return chalky(mask(size, size, paint), CHALK_PINK, rng)


def sprite_sheet(rng):
    sheet = Image.new("RGB", (SQ, 2 * SQ), KEY)
    sheet.paste(nought(SQ, rng), NOUGHT_CLIP[:2])
    sheet.paste(cross(SQ, rng), CROSS_CLIP[:2])
    return sheet


# --- win lines ------------------------------------------------------------------------------

def straight_line(horizontal, rng):
    """The stroke lies on the image's top (or left) edge: the game puts that
    edge on the middle of the row (or column)."""
    w, h = (BOARD, LINE_W + 1) if horizontal else (LINE_W + 1, BOARD)
    a, b, c = LINE_INSET, BOARD - LINE_INSET, LINE_W / 2
    ends = [(a, c), (b, c)] if horizontal else [(c, a), (c, b)]
    return chalky(mask(w, h, stroke_line(ends, LINE_W)), CHALK_YELLOW, rng, dust=0.08)


def diagonal(rising, rng):
    a, b = LINE_INSET + 4, BOARD - LINE_INSET - 4
    ends = [(a, b), (b, a)] if rising else [(a, a), (b, b)]
    return chalky(mask(BOARD, BOARD, stroke_line(ends, LINE_W)), CHALK_YELLOW, rng, dust=0.08)


# --- labels ------------------------------------------------------------------------------------

def labels():
    """The three labels side by side: one-bit chalk text on the key colour
    (a colour key has no half-transparent pixels)."""
    f = font(LABEL_SIZE)
    img = Image.new("RGB", (3 * LABEL_W, LABEL_H), KEY)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    for k, text in enumerate(LABELS):
        left, top, right, bottom = d.textbbox((0, 0), text, font=f)
        if right - left > LABEL_W - 6:
            sys.exit("label %r is too wide for %d pixels" % (text, LABEL_W))
        x = k * LABEL_W + (LABEL_W - (right - left)) // 2 - left
        y = (LABEL_H - (bottom - top)) // 2 - top
        d.text((x, y), text, font=f, fill=CHALK)
    return img


# --- the background ------------------------------------------------------------------------------

def slate(rng):
    """Board paint with a fine grain, so that a score area filled with one
    colour would show; the restored areas keep the grain."""
    img = Image.new("RGB", (SCREEN_W, SCREEN_H))
    px = img.load()
    for y in range(SCREEN_H):
        for x in range(SCREEN_W):
            g = rng.randint(-SLATE_GRAIN, SLATE_GRAIN)
            px[x, y] = tuple(min(255, max(0, c + g + (4 if c == SLATE[1] else 0))) for c in SLATE)
    return img


def frame(d, rng):
    for i in range(FRAME):
        shade = WOOD_LIGHT if i == 1 else WOOD_DARK if i in (0, FRAME - 1) else WOOD
        d.rectangle((i, i, SCREEN_W - 1 - i, SCREEN_H - 1 - i), outline=shade)
    for _ in range(40):   # grain
        x = rng.randrange(FRAME, SCREEN_W - FRAME)
        d.line((x, 1, x + rng.randint(4, 16), 1), fill=WOOD_DARK)
        d.line((x, SCREEN_H - 4, x + rng.randint(4, 16), SCREEN_H - 4), fill=WOOD_DARK)


def paste_keyed(dest, img, pos):
    """Pastes the image's pixels other than KEY."""
    m = Image.new("L", img.size, 0)
    mp, ip = m.load(), img.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            mp[x, y] = 0 if ip[x, y] == KEY else 255
    dest.paste(img, pos, m)


def chalk_on(bg, paint_mask, colour, rng, dust=0.25):
    """Chalk on the board: the stroke's pixels in colour, some left out."""
    paste_keyed(bg, chalky(paint_mask, colour, rng, dust=dust), (0, 0))


def text_mask(xy, s, size, anchor="la"):
    m = Image.new("L", (SCREEN_W, SCREEN_H), 0)
    ImageDraw.Draw(m).text(xy, s, font=font(size), fill=255, anchor=anchor)
    return m


def box_mask(x, y, w, h, pad=2, width=2):
    def paint(d, s):
        d.rectangle(((x - pad - width) * s, (y - pad - width) * s,
                     (x + w + pad + width) * s - 1, (y + h + pad + width) * s - 1), fill=255)
        d.rectangle(((x - pad) * s, (y - pad) * s, (x + w + pad) * s - 1, (y + h + pad) * s - 1), fill=0)
    return mask(SCREEN_W, SCREEN_H, paint)


def grid_mask():
    """The # of the board, drawn in the gaps between the squares, a little
    wobbly as by hand."""
    def paint(d, s):
        for k in (1, 2):
            at = BOARD_X + k * (SQ + GAP) - GAP / 2
            stroke_line([(at, BOARD_Y - 4), (at + 1, BOARD_Y + BOARD + 4)], 3)(d, s)
            at = BOARD_Y + k * (SQ + GAP) - GAP / 2
            stroke_line([(BOARD_X - 4, at + 1), (BOARD_X + BOARD + 4, at)], 3)(d, s)
    return mask(SCREEN_W, SCREEN_H, paint)


def background(rng):
    bg = slate(rng)
    d = ImageDraw.Draw(bg)
    frame(d, rng)

    chalk_on(bg, text_mask((SCREEN_W // 2, 26), "Noughts & Crosses", 20, "mm"), CHALK, rng, dust=0.15)
    chalk_on(bg, grid_mask(), CHALK, rng)

    chalk_on(bg, text_mask((SLOT_X + LABEL_W // 2, 56), "players", 14, "mm"), CHALK_DIM, rng, dust=0.08)
    for (sx, sy), piece in ((SLOT1, nought), (SLOT2, cross)):
        paste_keyed(bg, piece(ICON, rng), (14, sy + (LABEL_H - ICON) // 2))
        chalk_on(bg, box_mask(sx, sy, LABEL_W, LABEL_H, pad=1, width=1), CHALK_DIM, rng, dust=0.3)

    chalk_on(bg, text_mask((SLOT_X + LABEL_W // 2, 132), "score", 14, "mm"), CHALK_DIM, rng, dust=0.08)
    for (x, y), what in ((O_AREA, nought), (X_AREA, cross), (DRAW_AREA, None)):
        if what is None:
            chalk_on(bg, text_mask((16, y + SCORE_H // 2), "draws", 12, "lm"), CHALK_DIM, rng, dust=0.05)
        else:
            paste_keyed(bg, what(ICON, rng), (34, y + (SCORE_H - ICON) // 2))
        chalk_on(bg, box_mask(x, y, SCORE_W, SCORE_H, pad=1, width=1), CHALK_DIM, rng, dust=0.3)

    return snap565(bg)


# --- config.txt --------------------------------------------------------------------------------------

def config_lines():
    """(key, description, layout, value) in file order; the alpha colour
    comes first so that every image is keyed with it."""
    squares = ",".join(pair(x, y) for x, y in SQUARES)
    labelset = ",".join([pair(LABEL_W, LABEL_H)] +
                        [pair(k * LABEL_W, 0) for k in range(3)])
    slots = pair(*SLOT1) + "," + pair(*SLOT2)
    return [
        ("e", " colour key of every image", "colour", colour(KEY)),
        ("a", " background", "file", "slate.png"),
        ("b", " pieces", "file", "chalk-pieces.png"),
        ("c", " win line 2-4-6", "file", "rising.png"),
        ("d", " win line 0-4-8", "file", "falling.png"),
        ("w", " win line over a row", "file", "row.png"),
        ("x", " win line over a column", "file", "column.png"),
        ("s", " player labels", "file", "labels.png"),
        ("f", " score figures", "colour", colour(TEXT_COLOUR)),
        ("r", " behind the background", "colour", colour(BG_COLOUR)),
        ("v", " behind the label of the side to move", "colour", colour(HIGHLIGHT)),
        ("g", " X score block (restore mode: 000,000, then w,h)", "rectangle", rect(0, 0, SCORE_W, SCORE_H)),
        ("h", " O score block (restore mode: 000,000, then w,h)", "rectangle", rect(0, 0, SCORE_W, SCORE_H)),
        ("i", " draw score block (position unused, then w,h)", "rectangle", rect(0, 0, SCORE_W, SCORE_H)),
        ("j", " X score area x,y", "pair", pair(*X_AREA)),
        ("k", " O score area x,y", "pair", pair(*O_AREA)),
        ("l", " draw score area x,y", "pair", pair(*DRAW_AREA)),
        ("m", " first piece, the nought", "rectangle", rect(*NOUGHT_CLIP)),
        ("n", " second piece, the cross", "rectangle", rect(*CROSS_CLIP)),
        ("o", " squares 0 to 8", "squares", squares),
        ("p", " square size", "pair", pair(SQ, SQ)),
        ("t", " label size, then human, random, smart", "labels", labelset),
        ("u", " panel slots", "slots", slots),
        ("y", " font", "file", FONT),
        ("z", " font size", "number", n3(FONT_SIZE)),
    ]


CONFIG_HEAD = """\
# Noughts and Crosses skin "chalk", made by tools/mkskin-chalk.py: edit that
# and run it again rather than editing this file by hand.  docs/skins.md
# describes every key.
#
# The colour key comes first: an image is keyed with the colour key read
# before it.
"""

CONFIG_REMARKS = {
    "f": "#\n# Colours.\n",
    "g": "#\n# Score areas restored from the background: with the X and O blocks\n"
         "# both at 000,000 the game copies each area (its x,y below, the\n"
         "# block's width and height) from slate.png before drawing a figure\n"
         "# at the area's top-left corner.\n",
    "m": "#\n# Pieces, one above the other in the sheet.\n",
    "o": "#\n# The board on the right, square 0 at the top left, row by row.\n",
    "t": "#\n# Player panel: the labels stand side by side in labels.png.\n",
    "y": "#\n# Font of the score figures.\n",
}


def config_text():
    return skinconfig.config_text(CONFIG_HEAD, CONFIG_REMARKS, config_lines())


# --- checks, font, main ------------------------------------------------------------------------------

def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_geometry():
    areas = [(x, y, SQ, SQ) for x, y in SQUARES]
    areas += [(x, y, SCORE_W, SCORE_H) for x, y in (O_AREA, X_AREA, DRAW_AREA)]
    areas += [(x, y, LABEL_W, LABEL_H) for x, y in (SLOT1, SLOT2)]
    for i, a in enumerate(areas):
        assert a[0] >= 0 and a[1] >= 0 and a[0] + a[2] <= SCREEN_W and a[1] + a[3] <= SCREEN_H, a
        for b in areas[i + 1:]:
            assert not overlap(a, b), (a, b)
    # Win lines stay on the screen where the game puts them.
    for x, y in SQUARES[0::3]:
        assert x + BOARD <= SCREEN_W and y + SQ // 2 + LINE_W + 1 <= SCREEN_H
    for x, y in SQUARES[:3]:
        assert x + SQ // 2 + LINE_W + 1 <= SCREEN_W and y + BOARD <= SCREEN_H


def check_images(images):
    for name, img in images.items():
        assert img.mode == "RGB", "%s must have no alpha channel" % name
    bg = images["slate.png"]
    assert KEY not in set(bg.getdata()), "the background must not hold the key colour"


def copy_font():
    for src, dst in ((os.path.join(SYSFONTS, FONT), os.path.join(SKIN, FONT)),
                     (SYSLICENCE, os.path.join(SKIN, "LICENSE-font.txt"))):
        if os.path.exists(src):
            shutil.copyfile(src, dst)
        elif not os.path.exists(dst):
            sys.exit("%s missing and no %s to copy it from (Debian: fonts-dejavu-extra)" % (dst, src))


def main():
    check_geometry()
    os.makedirs(SKIN, exist_ok=True)
    copy_font()
    rng = random.Random(SEED)
    images = {
        "slate.png": background(rng),
        "chalk-pieces.png": sprite_sheet(rng),
        "labels.png": labels(),
        "row.png": straight_line(True, rng),
        "column.png": straight_line(False, rng),
        "rising.png": diagonal(True, rng),
        "falling.png": diagonal(False, rng),
    }
    check_images(images)
    print("wrote", skinformat.write_skin(SKIN, images, config_text(), sys.argv[1:]))


if __name__ == "__main__":
    main()
