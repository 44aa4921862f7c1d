#!/usr/bin/env python3
"""Whether a capture of a handheld's screen shows the game's 320x240 picture
as a port should: whole, its aspect kept, centred, each pixel a block of
one of the picture's own colours (nearest-neighbour, no smoothing), black
around it.

    python3 tests/port/screenfit.py PICTURE.rgb CAPTURE.rgb WIDTH HEIGHT

PICTURE.rgb is the 320x240 picture and CAPTURE.rgb the WIDTHxHEIGHT screen,
both as raw 8-bit RGB (ImageMagick's rgb: format).  Prints nothing and
exits 0 when the capture fits; otherwise prints what is wrong and exits 1.
Scalers differ by a pixel in where a block starts and how large the picture
comes out, so each picture pixel is looked for in the middle of its block
or a pixel to either side, and the picture's size and place may be off by
a pixel.
"""
import math
import sys

PW, PH = 320, 240


def pixels(path, width, height):
    data = open(path, "rb").read()
    if len(data) != width * height * 3:
        raise SystemExit("%s holds %d bytes, not %dx%d RGB" % (path, len(data), width, height))
    return [data[i:i + 3] for i in range(0, len(data), 3)]


def placements(width, height):
    """Where scaling to fit may put the picture: its size rounded either way,
    centred to within a pixel."""
    scale = min(width / PW, height / PH)
    sizes_w = sorted({math.floor(PW * scale), math.ceil(PW * scale)} & set(range(1, width + 1)))
    sizes_h = sorted({math.floor(PH * scale), math.ceil(PH * scale)} & set(range(1, height + 1)))
    for w in sizes_w:
        for h in sizes_h:
            for x in range(max(0, (width - w) // 2 - 1), min(width - w, (width - w + 1) // 2 + 1) + 1):
                for y in range(max(0, (height - h) // 2 - 1), min(height - h, (height - h + 1) // 2 + 1) + 1):
                    yield x, y, w, h


def misplaced(picture, capture, width, place):
    """How many of the picture's pixels are not at their place in the
    capture: the middle of each one's block, or a pixel to either side,
    where a scaler's rounding may end or start the block."""
    left, top, w, h = place
    wrong = 0
    for j in range(PH):
        y = top + min((2 * j + 1) * h // (2 * PH), h - 1)
        ys = [yy for yy in (y, y - 1, y + 1) if top <= yy < top + h]
        for i in range(PW):
            x = left + min((2 * i + 1) * w // (2 * PW), w - 1)
            want = picture[j * PW + i]
            if capture[y * width + x] == want:
                continue
            if not any(capture[yy * width + xx] == want for yy in ys for xx in (x, x - 1, x + 1)
                       if left <= xx < left + w):
                wrong += 1
    return wrong


def summed(flags, width, height):
    """The summed-area table of a width x height grid of 0s and 1s."""
    table = [[0] * (width + 1) for _ in range(height + 1)]
    for y in range(height):
        run, row, above = 0, table[y + 1], table[y]
        for x in range(width):
            run += flags[y * width + x]
            row[x + 1] = above[x + 1] + run
    return table


def inside(table, place):
    left, top, w, h = place
    return table[top + h][left + w] - table[top][left + w] - table[top + h][left] + table[top][left]


def problems(picture, capture, width, height):
    colours = set(picture)
    lit = summed([p != b"\0\0\0" for p in capture], width, height)
    foreign = summed([p not in colours for p in capture], width, height)
    verdicts = []
    for place in placements(width, height):
        around = lit[height][width] - inside(lit, place)
        smoothed = inside(foreign, place)
        wrong = misplaced(picture, capture, width, place)
        verdicts.append((wrong + around + smoothed, wrong, around, smoothed, place))
    _, wrong, around, smoothed, (_, _, w, h) = min(verdicts)
    found = []
    if wrong:
        found.append("%d of the picture's pixels are not where scaling it whole, centred, to %dx%d puts them"
                     % (wrong, w, h))
    if around:
        found.append("%d pixels around the %dx%d picture are not black" % (around, w, h))
    if smoothed:
        found.append("%d pixels show colours the picture does not have: it was smoothed" % smoothed)
    return found


def main(argv):
    if len(argv) != 5:
        sys.stderr.write("usage: %s PICTURE.rgb CAPTURE.rgb WIDTH HEIGHT\n" % argv[0])
        return 2
    width, height = int(argv[3]), int(argv[4])
    found = problems(pixels(argv[1], PW, PH), pixels(argv[2], width, height), width, height)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
