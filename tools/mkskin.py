#!/usr/bin/python3
"""Build the shipped skin "default" for the 320x240 screen.

    /usr/bin/python3 tools/mkskin.py [--format FMT]

(--format gif, pcx, tga, pnm or xpm writes the same skin in that format into
skins/default-FMT instead; see tools/skinformat.py)

writes into skins/default (relative to the repository, wherever it is run
from):

    config.txt        the skin's 25 keyed lines, with remarks for skin authors
    background.png    the whole screen: board, player panel, score panel, help
    pieces.png        the sprite sheet: nought (first clip), cross (second)
    players.png       the three player-type labels, stacked
    horzline.png      win line over a row
    vertline.png      win line over a column
    diag1.png         win line over the rising diagonal (squares 2-4-6)
    diag2.png         win line over the falling diagonal (squares 0-4-8)
    DejaVuSans-Bold.ttf  the skin's font (score figures, message screen)
    LICENSE-font.txt  the DejaVu font licence

and, at the top of the repository, the last-resort font quib.ttf (DejaVu
Sans) and fonts/LICENSE-DejaVu.txt.  The fonts and the licence are copied
from the system's DejaVu package (Debian: fonts-dejavu-core) when it is
installed; otherwise the copies already in the repository are kept and used.
Needs Pillow (Debian: python3-pil).

How the game draws a skin, and what the art below is built around:

  * Every image is loaded with the colour key KEY (magenta): its KEY pixels
    are not drawn.  Pieces, labels and win lines are drawn on KEY; the
    background is fully opaque and never uses KEY.
  * The screen is filled with BG_COLOUR, then the background is drawn.
    The three score blocks are filled with BG_COLOUR before the figures are
    drawn again, so the background is exactly BG_COLOUR inside each block.
  * A plain square is copied from the background, with its piece drawn at
    the square's top-left corner.  The cursor square is filled with pure
    green (empty) or pure red (with its piece on top) by the game itself,
    so the pieces carry a dark outline to read on red as well.
  * The first clip (key m) is the piece of the side in the first player
    slot; its wins are counted in the O tally.  Here that is the nought.
    The second clip (key n) is the cross: the second slot, the X tally.
  * A player slot is copied from the background, then the label is drawn
    in it; the side to move gets a block of HIGHLIGHT, the slot's size,
    behind its label.
  * A row's win line is drawn with its top-left corner at the middle of
    the row's first square's left edge, a column's at the middle of the
    top square's top edge, and both diagonals at square 0's top-left
    corner, so the straight lines have their stroke at the image's top or
    left edge.
  * All colours but the key are exact in 16-bit RGB565 (the screen's
    depth), so fills and images agree to the pixel.

Change the constants below and run the script again to restyle the skin.
"""

import os
import shutil
import sys

from skinconfig import colour, n3, pair, rect, rgb
import skinconfig
import skinformat
from PIL import Image, ImageChops, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = os.path.join(ROOT, "skins", "default")
FONTDOCS = os.path.join(ROOT, "fonts")
SYSFONTS = "/usr/share/fonts/truetype/dejavu"
SYSLICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

SCREEN_W, SCREEN_H = 320, 240
SS = 4  # supersampling factor for smooth shapes

# --- fonts -----------------------------------------------------------------

SKIN_FONT = "DejaVuSans-Bold.ttf"   # key y: score figures and message screen
SKIN_FONT_SIZE = 16                 # key z
LASTRESORT_FONT = "DejaVuSans.ttf"  # copied to quib.ttf at the top


# --- colours (all exact in RGB565) -------------------------------------------

KEY = (255, 0, 255)            # key e: the colour key (magenta), used as is
TEXT_COLOUR = rgb("#F8F0D0")   # key f: score figures
BG_COLOUR = rgb("#080C18")     # key r: fill of the score blocks
HIGHLIGHT = rgb("#D86800")     # key v: behind the label of the side to move

SKY_TOP = rgb("#182840")       # background gradient
SKY_BOTTOM = rgb("#080C18")
FRAME = rgb("#303C58")         # board frame and panel cards
FRAME_EDGE = rgb("#485878")
FRAME_DARK = rgb("#101828")
TILE = rgb("#203050")          # the squares
TILE_LIGHT = rgb("#304468")
TILE_DARK = rgb("#182440")
WELL = BG_COLOUR               # recessed boxes of slots and score areas
WELL_EDGE = rgb("#485878")
CAPTION = rgb("#98A8C8")       # small headings
TITLE = rgb("#F8F0D0")
HELP = rgb("#8090B0")
HELP_KEY = rgb("#F8C040")

OUTLINE = rgb("#080C18")       # outline of pieces and win lines
NOUGHT = rgb("#F8C020")        # gold
NOUGHT_LIGHT = rgb("#F8E890")
CROSS = rgb("#40A0F8")         # sky blue
CROSS_LIGHT = rgb("#B0E0F8")
LINE = rgb("#F84838")          # win lines
LINE_SHADOW = rgb("#080C18")
LABEL_TEXT = rgb("#F8F8F8")
LABEL_SHADOW = rgb("#080C18")

# --- geometry -----------------------------------------------------------------

SQ = 58                        # key p: every square is SQ x SQ
GAP = 4                        # between squares
BOARD_X, BOARD_Y = 12, 29      # top-left corner of square 0
BOARD = 3 * SQ + 2 * GAP       # 182: the board's width and height
SQUARES = [(BOARD_X + c * (SQ + GAP), BOARD_Y + r * (SQ + GAP))
           for r in range(3) for c in range(3)]          # key o

PIECE_MARGIN = 8               # free pixels around a piece in its square
NOUGHT_CLIP = (0, 0, SQ, SQ)   # key m: clip[0], mark -1, first slot, O tally
CROSS_CLIP = (SQ, 0, SQ, SQ)   # key n: clip[1], mark 0, second slot, X tally

PANEL_X = 204                  # the right-hand column
PANEL_W = SCREEN_W - PANEL_X - 4

LABEL_W, LABEL_H = 86, 18      # key t: size of each label and of each slot
LABEL_FONT = (SKIN_FONT, 11)
LABELS = ["Human", "Random CPU", "Smart CPU"]   # player types 0, 1, 2
ICON = 16                      # piece icons on the panel
SLOT_X = PANEL_X + 23
SLOT1 = (SLOT_X, 43)           # key u, first pair: the nought's side
SLOT2 = (SLOT_X, 67)           # key u, second pair: the cross's side
PLAYERS_CARD = (23, 93)        # top and bottom of the players card

# Score areas: a block (keys g, h, i) is the recessed box that the game clears;
# the figure is drawn a little inside it, at its position (keys j, k, l).
# Five digits of the skin font fit.
SCORE_W, SCORE_H = 64, 20
SCORE_X = PANEL_X + 42
SCORE_PAD = (5, 1)             # position of the figure within its block
O_BLOCK = (SCORE_X, 121)       # key h: the nought's wins (O tally)
X_BLOCK = (SCORE_X, 147)       # key g: the cross's wins (X tally)
DRAW_BLOCK = (SCORE_X, 173)    # key i: draws
SCORE_CARD = (99, 203)
HELP_Y = 211                   # the two lines of key help under the score card


def inside(block):
    return (block[0] + SCORE_PAD[0], block[1] + SCORE_PAD[1])


O_SCORE, X_SCORE, DRAW_SCORE = inside(O_BLOCK), inside(X_BLOCK), inside(DRAW_BLOCK)


# --- small drawing helpers ------------------------------------------------------

def font(name, size):
    """One of the two shipped fonts, from its place in the repository."""
    path = {SKIN_FONT: os.path.join(SKIN, SKIN_FONT),
            LASTRESORT_FONT: os.path.join(ROOT, "quib.ttf")}[name]
    return ImageFont.truetype(path, size)


def mask(w, h, paint):
    """An antialiased coverage mask: paint(draw, scale) draws in white at
    SS times the size, the result is w x h."""
    big = Image.new("L", (w * SS, h * SS), 0)
    paint(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.BOX)


def layers(w, h, parts):
    """Paint (colour, mask) pairs in order; returns (RGB image, coverage)."""
    img = Image.new("RGB", (w, h), parts[0][0])
    cover = Image.new("L", (w, h), 0)
    for colour, m in parts:
        img = Image.composite(Image.new("RGB", (w, h), colour), img, m)
        cover = ImageChops.lighter(cover, m)
    return img, cover


def keyed(img, cover, threshold=110):
    """Opaque where the coverage reaches threshold, KEY elsewhere.  Hard
    edges, since a colour key has no partial transparency."""
    out = Image.new("RGB", img.size, KEY)
    out.paste(img, (0, 0), cover.point(lambda a: 255 if a >= threshold else 0))
    return out


def over(dest, img, cover, pos):
    """Blend a shape onto an opaque image (used for the background only)."""
    dest.paste(img, pos, cover)


def gradient(w, h, top, bottom):
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return img


def snap565(img):
    """Round every pixel down to what RGB565 holds, as the screen will."""
    return Image.merge("RGB", [ch.point(lambda v, m=m: v & m)
                               for ch, m in zip(img.split(), (0xF8, 0xFC, 0xF8))])


# --- the pieces ------------------------------------------------------------------

def nought(size):
    """The nought of a size x size cell: gold ring with a light inner rim and
    a dark outline.  Returns (image, coverage)."""
    m = PIECE_MARGIN * size // SQ

    def ring(inset, width):
        def paint(d, s):
            a = (m + inset) * s
            b = (size - m - inset) * s
            d.ellipse([a, a, b, b], fill=255)
            c = a + width * s
            e = b - width * s
            d.ellipse([c, c, e, e], fill=0)
        return paint

    stroke = max(3, size * 9 // SQ)
    outline = max(1, size * 2 // SQ)
    return layers(size, size, [
        (OUTLINE, mask(size, size, ring(0, stroke + 2 * outline))),
        (NOUGHT, mask(size, size, ring(outline, stroke))),
        (NOUGHT_LIGHT, mask(size, size, ring(outline + stroke * 2 // 3, max(1, stroke // 4)))),
    ])


def cross(size):
    """The cross of a size x size cell: sky-blue bars with a light centre line
    and a dark outline.  Returns (image, coverage)."""
    m = PIECE_MARGIN * size // SQ + 2 * size // SQ

    def bars(width):
        def paint(d, s):
            a, b = m * s, (size - m) * s
            for p, q in (((a, a), (b, b)), ((a, b), (b, a))):
                d.line([p, q], fill=255, width=round(width * s))
                r = width * s / 2        # round caps
                for x, y in (p, q):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return paint

    stroke = max(3, size * 9 // SQ)
    outline = max(1, size * 2 // SQ)
    return layers(size, size, [
        (OUTLINE, mask(size, size, bars(stroke + 2 * outline))),
        (CROSS, mask(size, size, bars(stroke))),
        (CROSS_LIGHT, mask(size, size, bars(max(1, stroke / 4)))),
    ])


def sprite_sheet():
    sheet = Image.new("RGB", (2 * SQ, SQ), KEY)
    sheet.paste(keyed(*nought(SQ)), NOUGHT_CLIP[:2])
    sheet.paste(keyed(*cross(SQ)), CROSS_CLIP[:2])
    return sheet


# --- win lines ----------------------------------------------------------------------

LINE_W = 4        # stroke thickness
LINE_OUTLINE = 1  # dark edge on each side of the stroke
LINE_INSET = 10  # the line stops this far inside the outer squares


def straight_line(length, horizontal):
    """A rounded stroke lying right on the image's top (or left) edge, with a
    dark edge on the other side and round the ends.  The game puts that edge
    on the middle of the row (or column); starting the stroke there keeps it
    within LINE_W / 2 pixels of the true centre line."""
    thick = LINE_W + LINE_OUTLINE
    w, h = (length, thick) if horizontal else (thick, length)

    def paint(inset, width):
        def p(d, s):
            a, b = inset * s, (length - inset) * s - 1
            box = [a, 0, b, width * s - 1] if horizontal else [0, a, width * s - 1, b]
            d.rounded_rectangle(box, radius=width * s / 2, fill=255)
        return p

    img, cover = layers(w, h, [
        (LINE_SHADOW, mask(w, h, paint(LINE_INSET - LINE_OUTLINE, thick))),
        (LINE, mask(w, h, paint(LINE_INSET, LINE_W))),
    ])
    return keyed(img, cover)


def diagonal(rising):
    """A stroke across the whole board, with a dark outline."""
    n = BOARD
    a, b = LINE_INSET, n - LINE_INSET
    ends = ((a, b), (b, a)) if rising else ((a, a), (b, b))

    def paint(width):
        def p(d, s):
            (x0, y0), (x1, y1) = ends
            d.line([(x0 * s, y0 * s), (x1 * s, y1 * s)], fill=255, width=round(width * s))
            r = width * s / 2
            for x, y in ends:
                d.ellipse([x * s - r, y * s - r, x * s + r, y * s + r], fill=255)
        return p

    img, cover = layers(n, n, [
        (LINE_SHADOW, mask(n, n, paint(LINE_W + 2 * LINE_OUTLINE + 0.5))),
        (LINE, mask(n, n, paint(LINE_W))),
    ])
    return keyed(img, cover)


# --- player labels --------------------------------------------------------------------

def labels():
    """The three labels stacked top to bottom, each LABEL_W x LABEL_H:
    one-bit text (a colour key has no half-transparent pixels) with a dark
    drop shadow so it reads on the panel and on the highlight block."""
    f = font(*LABEL_FONT)
    img = Image.new("RGB", (LABEL_W, 3 * LABEL_H), KEY)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    for k, text in enumerate(LABELS):
        left, top, right, bottom = d.textbbox((0, 0), text, font=f)
        if right - left + 1 > LABEL_W - 4:
            sys.exit("label %r is too wide for %d pixels" % (text, LABEL_W))
        x = (LABEL_W - (right - left)) // 2 - left
        y = k * LABEL_H + (LABEL_H - (bottom - top)) // 2 - top - 1
        d.text((x + 1, y + 1), text, font=f, fill=LABEL_SHADOW)
        d.text((x, y), text, font=f, fill=LABEL_TEXT)
    return img


# --- the background ------------------------------------------------------------------------

def rounded(d, box, radius, fill, outline=None):
    d.rounded_rectangle(box, radius=radius, fill=fill, outline=outline)


def icon(dest, piece, x, y):
    img, cover = piece(ICON)
    over(dest, img, cover, (x, y))


def text(d, xy, s, f, fill, anchor="la"):
    d.text(xy, s, font=f, fill=fill, anchor=anchor)


def background():
    bg = gradient(SCREEN_W, SCREEN_H, SKY_TOP, SKY_BOTTOM)
    d = ImageDraw.Draw(bg)
    small = font(LASTRESORT_FONT, 9)
    bold9 = font(SKIN_FONT, 9)
    bold12 = font(SKIN_FONT, 12)

    # Board: a raised frame, the squares as bevelled tiles.
    fx0, fy0 = BOARD_X - 6, BOARD_Y - 6
    fx1, fy1 = BOARD_X + BOARD + 5, BOARD_Y + BOARD + 5
    rounded(d, (fx0 + 1, fy0 + 2, fx1 + 1, fy1 + 2), 8, FRAME_DARK)    # shadow
    rounded(d, (fx0, fy0, fx1, fy1), 8, FRAME, FRAME_EDGE)
    rounded(d, (BOARD_X - 2, BOARD_Y - 2, BOARD_X + BOARD + 1, BOARD_Y + BOARD + 1),
            4, FRAME_DARK)
    for x, y in SQUARES:
        rounded(d, (x, y, x + SQ - 1, y + SQ - 1), 5, TILE_DARK)
        rounded(d, (x, y, x + SQ - 1, y + SQ - 2), 5, TILE_LIGHT)
        rounded(d, (x + 1, y + 1, x + SQ - 2, y + SQ - 2), 4, TILE)

    # Title across the top.
    title = font(SKIN_FONT, 13)
    text(d, (SCREEN_W // 2, 11), "NOUGHTS & CROSSES", title, TITLE, "mm")

    # Right-hand column: two cards, players and score.
    px0, px1 = PANEL_X, PANEL_X + PANEL_W - 1

    def card(y0, y1, caption):
        rounded(d, (px0 + 1, y0 + 2, px1 + 1, y1 + 2), 6, FRAME_DARK)
        rounded(d, (px0, y0, px1, y1), 6, FRAME, FRAME_EDGE)
        text(d, ((px0 + px1) // 2, y0 + 9), caption, bold9, CAPTION, "mm")

    def well(x, y, w, h):
        d.rectangle((x - 1, y - 1, x + w, y + h), fill=WELL_EDGE)
        d.rectangle((x, y, x + w - 1, y + h - 1), fill=WELL)

    card(*PLAYERS_CARD, "PLAYERS")
    for (sx, sy), piece in ((SLOT1, nought), (SLOT2, cross)):
        well(sx, sy, LABEL_W, LABEL_H)
        icon(bg, piece, px0 + 5, sy + (LABEL_H - ICON) // 2)

    card(*SCORE_CARD, "SCORE")
    for (sx, sy), what in ((O_BLOCK, nought), (X_BLOCK, cross), (DRAW_BLOCK, None)):
        well(sx, sy, SCORE_W, SCORE_H)
        iy = sy + (SCORE_H - ICON) // 2
        if what is None:
            text(d, ((px0 + sx) // 2, sy + SCORE_H // 2), "DRAW", bold9, CAPTION, "mm")
        else:
            icon(bg, what, (px0 + sx) // 2 - ICON // 2, iy)

    # Help lines at the foot of the column.
    hy = HELP_Y
    for row in (("A", " new game  ", "B", " place"),
                ("Y", " reset  ", "START", " quit")):
        x = px0 + 3
        for i, part in enumerate(row):
            f = bold9 if i % 2 == 0 else small
            text(d, (x, hy), part, f, HELP_KEY if i % 2 == 0 else HELP)
            x += d.textlength(part, font=f)
        hy += 11

    # Setup-mode hint under the board.
    hint = "\u2190\u2192 side   \u2191\u2193 player   L: CPU vs CPU"
    text(d, (BOARD_X + BOARD // 2, HELP_Y + 11), hint, small, HELP, "ma")

    bg = snap565(bg)
    # The score blocks are filled with the background colour by the game;
    # make the picture agree exactly.
    for x, y in (O_BLOCK, X_BLOCK, DRAW_BLOCK):
        d = ImageDraw.Draw(bg)
        d.rectangle((x, y, x + SCORE_W - 1, y + SCORE_H - 1), fill=BG_COLOUR)
    return bg


# --- config.txt -----------------------------------------------------------------------------

def config_lines():
    """(key, description, layout, value) in file order; the alpha colour
    comes first so that every image is keyed with it."""
    squares = ",".join(pair(x, y) for x, y in SQUARES)
    labelset = ",".join([pair(LABEL_W, LABEL_H)] +
                        [pair(0, k * LABEL_H) for k in range(3)])
    slots = pair(*SLOT1) + "," + pair(*SLOT2)
    return [
        ("e", " alpha colour (colour key of every image)", "colour", colour(KEY)),
        ("a", " background image", "file", "background.png"),
        ("b", " piece sprite sheet", "file", "pieces.png"),
        ("c", " rising diagonal win line 2-4-6", "file", "diag1.png"),
        ("d", " falling diagonal win line 0-4-8", "file", "diag2.png"),
        ("w", " row win line", "file", "horzline.png"),
        ("x", " column win line", "file", "vertline.png"),
        ("s", " player label image", "file", "players.png"),
        ("f", " score text colour", "colour", colour(TEXT_COLOUR)),
        ("r", " background colour", "colour", colour(BG_COLOUR)),
        ("v", " highlight colour of the side to move", "colour", colour(HIGHLIGHT)),
        ("g", " X score block x,y,w,h", "rectangle", rect(*X_BLOCK, SCORE_W, SCORE_H)),
        ("h", " O score block x,y,w,h", "rectangle", rect(*O_BLOCK, SCORE_W, SCORE_H)),
        ("i", " draw score block x,y,w,h", "rectangle", rect(*DRAW_BLOCK, SCORE_W, SCORE_H)),
        ("j", " X score position x,y", "pair", pair(*X_SCORE)),
        ("k", " O score position x,y", "pair", pair(*O_SCORE)),
        ("l", " draw score position x,y", "pair", pair(*DRAW_SCORE)),
        ("m", " first piece (nought) in the sheet x,y,w,h", "rectangle", rect(*NOUGHT_CLIP)),
        ("n", " second piece (cross) in the sheet x,y,w,h", "rectangle", rect(*CROSS_CLIP)),
        ("o", " squares 0 to 8 x,y each", "squares", squares),
        ("p", " square width,height", "pair", pair(SQ, SQ)),
        ("t", " label w,h then x,y of human, random, smart", "labels", labelset),
        ("u", " panel slots x,y first side then second", "slots", slots),
        ("y", " font file", "file", SKIN_FONT),
        ("z", " font size", "number", n3(SKIN_FONT_SIZE)),
    ]


CONFIG_HEAD = """\
# Noughts and Crosses skin "default", made by tools/mkskin.py: edit that and
# run it again rather than editing this file by hand.
#
# A line counts when it starts with its key letter (a to z, not q) and holds
# an "=".  Anything between the key and the first "=" is a free description;
# the value is everything after the "=", up to the end of the line, with no
# trimming: no trailing spaces, and save with LF line ends only.  Every key
# must occur exactly once.  Lines starting with any other character, such as
# this "#", are remarks.
#
# Fixed-length values, every number written with three digits (007):
#   colour      RR,GG,BB          upper-case hexadecimal
#   rectangle   xxx,yyy,www,hhh
#   pair        xxx,yyy
#   squares     nine pairs xxx,yyy joined by commas (71 characters)
#   labels      www,hhh then x,y of the labels of types 0, 1, 2 (31)
#   slots       x,y of the first panel slot, then of the second (15)
#   number      nnn
# File names are relative to this directory.
#
# The alpha colour comes first: an image is keyed with the alpha colour read
# before it.
"""

CONFIG_REMARKS = {
    "f": "#\n# Colours.\n",
    "g": "#\n# Score areas: the X figure counts wins of the second piece (n), the\n"
         "# O figure wins of the first piece (m).  Blocks not at 0,0: the game\n"
         "# fills them with the background colour before drawing the figures.\n"
         "# X and O blocks both at 000,000: the game copies each area (position\n"
         "# with its block's width and height) from the background instead.\n",
    "m": "#\n# Pieces: the first is placed by the side in the first panel slot.\n",
    "o": "#\n# The board, square 0 at the top left, row by row.\n",
    "t": "#\n# Player panel: labels of human, random and smart computer players.\n",
    "y": "#\n# Font of the score figures.\n",
}


def config_text():
    return skinconfig.config_text(CONFIG_HEAD, CONFIG_REMARKS, config_lines())


# --- fonts and licence -------------------------------------------------------------------

def copy_if_present(src, dst):
    if os.path.exists(src):
        shutil.copyfile(src, dst)
    elif not os.path.exists(dst):
        sys.exit("%s missing and no %s to copy it from" % (dst, src))


def copy_fonts():
    os.makedirs(FONTDOCS, exist_ok=True)
    copy_if_present(os.path.join(SYSFONTS, SKIN_FONT), os.path.join(SKIN, SKIN_FONT))
    copy_if_present(os.path.join(SYSFONTS, LASTRESORT_FONT), os.path.join(ROOT, "quib.ttf"))
    copy_if_present(SYSLICENCE, os.path.join(FONTDOCS, "LICENSE-DejaVu.txt"))
    shutil.copyfile(os.path.join(FONTDOCS, "LICENSE-DejaVu.txt"),
                    os.path.join(SKIN, "LICENSE-font.txt"))


# --- main -------------------------------------------------------------------------------------

def check_geometry():
    for x, y in SQUARES:
        assert 0 <= x and x + SQ <= SCREEN_W and 0 <= y and y + SQ <= SCREEN_H
    for clip in (NOUGHT_CLIP, CROSS_CLIP):
        assert clip[2] <= SQ and clip[3] <= SQ, "a piece must fit its square"
    for x, y in (SLOT1, SLOT2):
        assert x + LABEL_W <= SCREEN_W and y + LABEL_H <= SCREEN_H
    for x, y in (X_BLOCK, O_BLOCK, DRAW_BLOCK, X_SCORE, O_SCORE, DRAW_SCORE):
        assert (x, y) != (0, 0) and x + SCORE_W <= SCREEN_W and y + SCORE_H <= SCREEN_H


def main():
    check_geometry()
    os.makedirs(SKIN, exist_ok=True)
    copy_fonts()
    images = {
        "background.png": background(),
        "pieces.png": sprite_sheet(),
        "players.png": labels(),
        "horzline.png": straight_line(BOARD, True),
        "vertline.png": straight_line(BOARD, False),
        "diag1.png": diagonal(True),
        "diag2.png": diagonal(False),
    }
    print("wrote", skinformat.write_skin(SKIN, images, config_text(), sys.argv[1:]))


if __name__ == "__main__":
    main()
