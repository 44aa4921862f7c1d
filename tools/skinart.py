"""Drawing helpers the skin descriptions (tools/skindesc/*.py) share: shapes
drawn supersampled, then cut to the hard edges a colour key needs, in
colours the screen's 16 bits hold exactly."""

from PIL import Image, ImageDraw

SCREEN_W, SCREEN_H = 320, 240
SS = 4  # supersampling factor for smooth shapes


def mask(w, h, paint):
    """An antialiased coverage mask: paint(draw, scale) draws in white at
    SS times the size, the result is w x h."""
    big = Image.new("L", (w * SS, h * SS), 0)
    paint(ImageDraw.Draw(big), SS)
    return big.resize((w, h), Image.BOX)


def snap565(img):
    """Round every pixel down to what RGB565 holds, as the screen will."""
    return Image.merge("RGB", [ch.point(lambda v, m=m: v & m)
                               for ch, m in zip(img.split(), (0xF8, 0xFC, 0xF8))])


def stroke_line(points, width):
    """A painter for mask(): a polyline of the given width with round caps."""
    def paint(d, s):
        pts = [(x * s, y * s) for x, y in points]
        d.line(pts, fill=255, width=round(width * s))
        r = width * s / 2
        for x, y in pts:
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return paint


def paste_keyed(dest, img, pos, key):
    """Pastes the image's pixels other than the colour key."""
    m = Image.new("L", img.size, 0)
    mp, ip = m.load(), img.load()
    for y in range(img.size[1]):
        for x in range(img.size[0]):
            mp[x, y] = 0 if ip[x, y] == key else 255
    dest.paste(img, pos, m)
