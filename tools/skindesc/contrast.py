"""The skin "contrast": high contrast for players with low vision.  Made by
tools/mkskin.py (`python3 tools/mkskin.py contrast`), which writes
skins/contrast:

    config.txt        the skin's 25 keyed lines, with its contrast ratios
    board.png         the whole screen: black, a thick white grid, the panel
    marks.png         the sprite sheet: nought (first clip), cross (second)
    labels.png        the three player-type labels, stacked
    row.png           win line over a row
    column.png        win line over a column
    rising.png        win line over the rising diagonal (squares 2-4-6)
    falling.png       win line over the falling diagonal (squares 0-4-8)
    DejaVuSans-Bold.ttf  the skin's font (score figures, message screen)
    LICENSE-font.txt  the DejaVu font licence

What it is built around:

  * Text and marks are white or yellow on black, at a contrast ratio of at
    least 7:1 (WCAG AAA) against what they stand on; the ratios are worked
    out below from the colours themselves and written into config.txt.
  * Nothing is told by colour alone: the two sides' marks differ in shape
    (a ring, a cross), each side's panel slot and score carry its mark, and
    the side to move has its slot filled bright yellow, a change of
    lightness (from black), not of hue.
  * The game's own cursor squares are pure green (empty) and pure red (with
    the piece on top).  No colour reaches 7:1 against pure red (black does
    best, 5.25:1), so every mark has a thick black rim: on red the rim is
    what reads, and the white or yellow core stands out from the rim.
  * Marks, grid and win lines are thick; labels are bold and ringed in
    black, so that they read on the yellow of the side to move as well.
  * All colours but the key are exact in 16-bit RGB565 (the screen's
    depth), so fills and images agree to the pixel.

Change the constants below and run the maker again to restyle the skin.
"""

import sys

from skinart import SCREEN_H, SCREEN_W, mask, snap565
from skinconfig import colour, n3, pair, rect, rgb
import skinconfig
from PIL import Image, ImageChops, ImageDraw, ImageFont

NAME = "contrast"

FONT = "DejaVuSans-Bold.ttf"   # key y: score figures and message screen
FONT_SIZE = 20                 # key z

# Copied into the skin from the system when it has them, else kept.
COPIES = [
    (FONT, ["/usr/share/fonts/truetype/dejavu/" + FONT]),
    ("LICENSE-font.txt", ["/usr/share/doc/fonts-dejavu-core/copyright",
                          "fonts/LICENSE-DejaVu.txt"]),
]
FONT_FILES = {}   # font name -> file, filled by images()

# --- colours (all exact in RGB565) -------------------------------------------------

KEY = (255, 0, 255)            # key e: the colour key (magenta)
BLACK = rgb("#000000")         # key r: the ground, and the score blocks' fill
WHITE = rgb("#F8FCF8")         # key f: score figures; grid, nought, labels
YELLOW = rgb("#F8FC00")        # key v: behind the label of the side to move; the cross
CYAN = rgb("#00FCF8")          # win lines
RIM = BLACK                    # round every mark, line and label

CURSOR_EMPTY = (0, 255, 0)     # the game's own cursor colours
CURSOR_TAKEN = (255, 0, 0)

# --- geometry ------------------------------------------------------------------------

SQ = 58                        # key p: every square is SQ x SQ
GRID = 6                       # white grid between the squares
BOARD = 3 * SQ + 2 * GRID      # 186
BOARD_X, BOARD_Y = 8, 28       # key o: top-left corner of square 0
SQUARES = [(BOARD_X + c * (SQ + GRID), BOARD_Y + r * (SQ + GRID))
           for r in range(3) for c in range(3)]

MARGIN = 6                     # free pixels round a mark in its square
STROKE = 10                    # the white or yellow body of a mark
MARK_RIM = 3                   # its black rim, each side
NOUGHT_CLIP = (0, 0, SQ, SQ)   # key m: clip[0], mark -1, first slot, O tally
CROSS_CLIP = (SQ, 0, SQ, SQ)   # key n: clip[1], mark 0, second slot, X tally

PANEL_X = BOARD_X + BOARD + 6  # 200: the right-hand column
ICON = 20                      # marks beside the slots and the scores
LABEL_W, LABEL_H = 94, 24      # key t: each label, and so each slot
LABEL_POINTS = 12
LABELS = ["Human", "Random CPU", "Smart CPU"]   # player types 0, 1, 2
SLOT_X = SCREEN_W - 4 - LABEL_W                 # 222
SLOT1 = (SLOT_X, 44)           # key u, first pair: the nought's side
SLOT2 = (SLOT_X, 76)           # key u, second pair: the cross's side

SCORE_W, SCORE_H = 64, 28      # the score blocks (keys g, h, i), filled black
SCORE_X = SCREEN_W - 4 - SCORE_W
SCORE_PAD = (6, 1)             # the figure's corner within its block
O_BLOCK = (SCORE_X, 130)       # key h: the nought's wins (O tally)
X_BLOCK = (SCORE_X, 164)       # key g: the cross's wins (X tally)
DRAW_BLOCK = (SCORE_X, 198)    # key i: draws

LINE = 6                       # win lines: the cyan core
LINE_RIM = 2                   # and its black rim, each side
LINE_INSET = 8


def inside(block):
    return (block[0] + SCORE_PAD[0], block[1] + SCORE_PAD[1])


O_SCORE, X_SCORE, DRAW_SCORE = inside(O_BLOCK), inside(X_BLOCK), inside(DRAW_BLOCK)


# --- contrast, as WCAG 2 measures it ----------------------------------------------------

def luminance(c):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# What stands on what, each pair at least 7:1 but where the game's own red
# allows no colour that much.
PAIRS = [
    ("score figures (f) on the score blocks (r)", WHITE, BLACK),
    ("labels and headings on the ground", WHITE, BLACK),
    ("labels' black rim on the side to move's yellow (v)", RIM, YELLOW),
    ("the nought (white) on its square", WHITE, BLACK),
    ("the cross (yellow) on its square", YELLOW, BLACK),
    ("the grid on the squares", WHITE, BLACK),
    ("win lines (cyan) on the squares", CYAN, BLACK),
    ("a mark's black rim on the empty cursor's green", RIM, CURSOR_EMPTY),
    ("a mark's black rim on the taken cursor's red (black does best on it)", RIM, CURSOR_TAKEN),
    ("a mark's core (yellow, the lower) on its rim", YELLOW, RIM),
]


# --- drawing helpers ---------------------------------------------------------------------

def font(size):
    return ImageFont.truetype(FONT_FILES[FONT], size)


def layers(w, h, parts):
    """Paint (colour, mask) pairs in order; returns (RGB image, coverage)."""
    img = Image.new("RGB", (w, h), parts[0][0])
    cover = Image.new("L", (w, h), 0)
    for c, m in parts:
        img = Image.composite(Image.new("RGB", (w, h), c), img, m.point(lambda a: 255 if a >= 128 else 0))
        cover = ImageChops.lighter(cover, m)
    return img, cover


def keyed(img, cover, threshold=128):
    """Opaque where the coverage reaches threshold, KEY elsewhere: hard
    edges, as a colour key has no partial transparency."""
    out = Image.new("RGB", img.size, KEY)
    out.paste(img, (0, 0), cover.point(lambda a: 255 if a >= threshold else 0))
    return out


def ring(size, margin, width):
    def paint(d, s):
        a, b = margin * s, (size - margin) * s
        d.ellipse([a, a, b, b], fill=255)
        c, e = a + width * s, b - width * s
        d.ellipse([c, c, e, e], fill=0)
    return paint


def bars(size, margin, width):
    def paint(d, s):
        a, b = margin * s, (size - margin) * s
        for p, q in (((a, a), (b, b)), ((a, b), (b, a))):
            d.line([p, q], fill=255, width=round(width * s))
            r = width * s / 2
            for x, y in (p, q):
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return paint


def nought(size):
    """A thick white ring in a black rim.  Returns (image, coverage)."""
    k = size / SQ
    m, w, rim = MARGIN * k, STROKE * k, max(1, MARK_RIM * k)
    return layers(size, size, [
        (RIM, mask(size, size, ring(size, m, w + 2 * rim))),
        (WHITE, mask(size, size, ring(size, m + rim, w))),
    ])


def cross(size):
    """A thick yellow cross in a black rim.  Returns (image, coverage)."""
    k = size / SQ
    rim = max(1, MARK_RIM * k)
    m = MARGIN * k + (STROKE * k + 2 * rim) / 2
    return layers(size, size, [
        (RIM, mask(size, size, bars(size, m, STROKE * k + 2 * rim))),
        (YELLOW, mask(size, size, bars(size, m, STROKE * k))),
    ])


def sprite_sheet():
    sheet = Image.new("RGB", (2 * SQ, SQ), KEY)
    sheet.paste(keyed(*nought(SQ)), NOUGHT_CLIP[:2])
    sheet.paste(keyed(*cross(SQ)), CROSS_CLIP[:2])
    return sheet


# --- win lines --------------------------------------------------------------------------

def straight_line(horizontal):
    """A cyan bar in a black rim lying on the image's top (or left) edge,
    which the game puts on the middle of the row (or column)."""
    thick = LINE + 2 * LINE_RIM
    w, h = (BOARD, thick) if horizontal else (thick, BOARD)
    img = Image.new("RGB", (w, h), KEY)
    d = ImageDraw.Draw(img)
    a, b = LINE_INSET, BOARD - 1 - LINE_INSET
    box = (a, 0, b, thick - 1) if horizontal else (0, a, thick - 1, b)
    d.rectangle(box, fill=RIM)
    inner = (a + LINE_RIM, LINE_RIM, b - LINE_RIM, thick - 1 - LINE_RIM) if horizontal else \
        (LINE_RIM, a + LINE_RIM, thick - 1 - LINE_RIM, b - LINE_RIM)
    d.rectangle(inner, fill=CYAN)
    return img


def diagonal(rising):
    n = BOARD
    a, b = LINE_INSET + 4, n - LINE_INSET - 4
    ends = ((a, b), (b, a)) if rising else ((a, a), (b, b))

    def paint(width):
        def p(d, s):
            (x0, y0), (x1, y1) = ends
            d.line([(x0 * s, y0 * s), (x1 * s, y1 * s)], fill=255, width=round(width * s))
        return p

    return keyed(*layers(n, n, [
        (RIM, mask(n, n, paint(LINE + 2 * LINE_RIM * 1.5))),
        (CYAN, mask(n, n, paint(LINE))),
    ]))


# --- labels -------------------------------------------------------------------------------

def labels():
    """The three labels stacked: bold white one-bit text ringed in black, on
    the key colour, so that the slot shows through round it: black ground,
    or the yellow of the side to move."""
    f = font(LABEL_POINTS)
    img = Image.new("RGB", (LABEL_W, 3 * LABEL_H), KEY)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    for k, text in enumerate(LABELS):
        left, top, right, bottom = d.textbbox((0, 0), text, font=f, stroke_width=2)
        if right - left > LABEL_W - 2:
            sys.exit("label %r is too wide for %d pixels" % (text, LABEL_W))
        x = (LABEL_W - (right - left)) // 2 - left
        y = k * LABEL_H + (LABEL_H - (bottom - top)) // 2 - top
        d.text((x, y), text, font=f, fill=WHITE, stroke_width=2, stroke_fill=RIM)
    return img


# --- the background ------------------------------------------------------------------------

def icon(bg, piece, x, y):
    img, cover = piece(ICON)
    bg.paste(img, (x, y), cover.point(lambda a: 255 if a >= 128 else 0))


def background():
    bg = Image.new("RGB", (SCREEN_W, SCREEN_H), BLACK)
    d = ImageDraw.Draw(bg)
    d.fontmode = "1"
    # The grid: the gaps between the squares, white.
    for k in (1, 2):
        at = k * (SQ + GRID) - GRID
        d.rectangle((BOARD_X + at, BOARD_Y, BOARD_X + at + GRID - 1, BOARD_Y + BOARD - 1), fill=WHITE)
        d.rectangle((BOARD_X, BOARD_Y + at, BOARD_X + BOARD - 1, BOARD_Y + at + GRID - 1), fill=WHITE)
    d.text((SCREEN_W // 2, 12), "NOUGHTS & CROSSES", font=font(15), fill=WHITE, anchor="mm")

    heading = font(12)
    d.text((PANEL_X + 2, 30), "PLAYERS", font=heading, fill=WHITE, anchor="lm")
    for (sx, sy), piece in ((SLOT1, nought), (SLOT2, cross)):
        d.rectangle((sx - 2, sy - 2, sx + LABEL_W + 1, sy + LABEL_H + 1), outline=WHITE, width=1)
        icon(bg, piece, PANEL_X, sy + (LABEL_H - ICON) // 2)

    d.text((PANEL_X + 2, 116), "SCORE", font=heading, fill=WHITE, anchor="lm")
    for (sx, sy), what in ((O_BLOCK, nought), (X_BLOCK, cross), (DRAW_BLOCK, None)):
        d.rectangle((sx - 2, sy - 2, sx + SCORE_W + 1, sy + SCORE_H + 1), outline=WHITE, width=1)
        if what is None:
            d.text((PANEL_X, sy + SCORE_H // 2), "DRAW", font=font(11), fill=WHITE, anchor="lm")
        else:
            icon(bg, what, PANEL_X + 6, sy + (SCORE_H - ICON) // 2)
    # The score blocks are filled with the background colour by the game;
    # the picture agrees exactly.
    for x, y in (O_BLOCK, X_BLOCK, DRAW_BLOCK):
        d.rectangle((x, y, x + SCORE_W - 1, y + SCORE_H - 1), fill=BLACK)
    return snap565(bg)


# --- config.txt ------------------------------------------------------------------------------

def config_lines():
    squares = ",".join(pair(x, y) for x, y in SQUARES)
    labelset = ",".join([pair(LABEL_W, LABEL_H)] + [pair(0, k * LABEL_H) for k in range(3)])
    slots = pair(*SLOT1) + "," + pair(*SLOT2)
    return [
        ("e", " colour key of every image", "colour", colour(KEY)),
        ("a", " background", "file", "board.png"),
        ("b", " marks", "file", "marks.png"),
        ("c", " win line 2-4-6", "file", "rising.png"),
        ("d", " win line 0-4-8", "file", "falling.png"),
        ("w", " win line over a row", "file", "row.png"),
        ("x", " win line over a column", "file", "column.png"),
        ("s", " player labels", "file", "labels.png"),
        ("f", " score figures", "colour", colour(WHITE)),
        ("r", " background colour", "colour", colour(BLACK)),
        ("v", " behind the label of the side to move", "colour", colour(YELLOW)),
        ("g", " X score block x,y,w,h", "rectangle", rect(*X_BLOCK, SCORE_W, SCORE_H)),
        ("h", " O score block x,y,w,h", "rectangle", rect(*O_BLOCK, SCORE_W, SCORE_H)),
        ("i", " draw score block x,y,w,h", "rectangle", rect(*DRAW_BLOCK, SCORE_W, SCORE_H)),
        ("j", " X score position x,y", "pair", pair(*X_SCORE)),
        ("k", " O score position x,y", "pair", pair(*O_SCORE)),
        ("l", " draw score position x,y", "pair", pair(*DRAW_SCORE)),
        ("m", " first piece, the nought", "rectangle", rect(*NOUGHT_CLIP)),
        ("n", " second piece, the cross", "rectangle", rect(*CROSS_CLIP)),
        ("o", " squares 0 to 8", "squares", squares),
        ("p", " square size", "pair", pair(SQ, SQ)),
        ("t", " label size, then human, random, smart", "labels", labelset),
        ("u", " panel slots", "slots", slots),
        ("y", " font", "file", FONT),
        ("z", " font size", "number", n3(FONT_SIZE)),
    ]


def contrast_remarks():
    lines = ["# Contrast ratios (WCAG 2, at the colours written here):\n"]
    for what, a, b in PAIRS:
        lines.append("#   %5.2f:1  %s\n" % (ratio(a, b), what))
    return "".join(lines)


CONFIG_HEAD = """\
# Noughts and Crosses skin "contrast": high contrast for players with low
# vision.  Thick marks and lines; text and marks white or yellow on black;
# the two sides told apart by shape (ring, cross), the side to move by a
# bright yellow slot.  To make a skin of your own, copy this folder under
# a new name (noughts-skin new NAME contrast), then change this file and
# the images it names.  The default skin's config.txt describes how every
# line is written.
#
"""

CONFIG_REMARKS = {
    "e": "#\n# The colour key comes first: an image is keyed with the colour key\n# read before it.\n",
    "f": "#\n# Colours.\n",
    "g": "#\n# Score areas, filled black before each figure is drawn.\n",
    "m": "#\n# Marks, each with a thick black rim: on the game's red cursor square\n"
         "# the rim is what reads.\n",
    "o": "#\n# The board, square 0 at the top left, row by row.\n",
    "t": "#\n# Player panel: the labels, ringed in black, stacked in labels.png.\n",
    "y": "#\n# Font of the score figures.\n",
}


def config_text():
    remarks = dict(CONFIG_REMARKS)
    remarks["e"] = contrast_remarks() + remarks["e"]
    return skinconfig.config_text(CONFIG_HEAD, remarks, config_lines())


# --- what the maker asks of a description ----------------------------------------------

def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check():
    for what, a, b in PAIRS:
        least = 5.25 if b == CURSOR_TAKEN else 7
        assert ratio(a, b) >= least, (what, ratio(a, b))
    areas = [(x, y, SQ, SQ) for x, y in SQUARES]
    areas += [(x, y, SCORE_W, SCORE_H) for x, y in (O_BLOCK, X_BLOCK, DRAW_BLOCK)]
    areas += [(x, y, LABEL_W, LABEL_H) for x, y in (SLOT1, SLOT2)]
    for i, a in enumerate(areas):
        assert a[0] >= 0 and a[1] >= 0 and a[0] + a[2] <= SCREEN_W and a[1] + a[3] <= SCREEN_H, a
        for b in areas[i + 1:]:
            assert not overlap(a, b), (a, b)


def images(skin):
    """The skin's images by file name, in the order they are written."""
    FONT_FILES[FONT] = skin.file(FONT)
    return {
        "board.png": background(),
        "marks.png": sprite_sheet(),
        "labels.png": labels(),
        "row.png": straight_line(True),
        "column.png": straight_line(False),
        "rising.png": diagonal(True),
        "falling.png": diagonal(False),
    }
