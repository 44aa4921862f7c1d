"""Writes a skin's images in each lossless format the game reads, so that a
skin maker can make the same skin as PNG, GIF, PCX, TGA, PNM or XPM files,
and the tests the same small skin in each format.

Plain Python, no image library: each writer takes the width, the height and
the pixels as RGB bytes, row by row from the top, and returns the file's
bytes.  Every writer is lossless; GIF refuses an image of more than 256
colours rather than change it.

    python3 tools/skinformat.py FORMAT FILE.ppm...   # converts P6 files beside them
"""

import os
import shutil
import struct
import sys
import zlib

# The file name ending the game's skins use for each format.
EXTENSIONS = {"png": ".png", "gif": ".gif", "pcx": ".pcx", "tga": ".tga",
              "pnm": ".ppm", "xpm": ".xpm"}


def _pixels(w, h, rgb):
    if len(rgb) != w * h * 3:
        raise ValueError("%dx%d needs %d bytes of RGB, not %d" % (w, h, w * h * 3, len(rgb)))
    return [bytes(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]


def tga(w, h, rgb, bottom_up=True):
    """Uncompressed 24-bit TGA; bottom-up (the origin most programs write)
    unless told otherwise."""
    descriptor = 0 if bottom_up else 0x20
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 24, descriptor)
    rows = [rgb[y * w * 3:(y + 1) * w * 3] for y in range(h)]
    if bottom_up:
        rows.reverse()
    body = b"".join(bytes(r[i + 2 - j] for i in range(0, len(r), 3) for j in range(3)) for r in rows)
    return head + body


def _pcx_rle(line):
    out = bytearray()
    i = 0
    while i < len(line):
        run = 1
        while i + run < len(line) and run < 63 and line[i + run] == line[i]:
            run += 1
        if run > 1 or line[i] >= 0xC0:
            out += bytes((0xC0 | run, line[i]))
        else:
            out.append(line[i])
        i += run
    return bytes(out)


def pcx(w, h, rgb):
    """24-bit PCX (three 8-bit planes), run-length encoded per plane line.
    Lines are not padded to an even length: SDL_image 1.2 would read a
    padded line's planes shifted."""
    per_line = w
    head = struct.pack("<BBBBHHHHHH", 0x0A, 5, 1, 8, 0, 0, w - 1, h - 1, 72, 72)
    head += bytes(48) + bytes((0, 3)) + struct.pack("<HH", per_line, 1) + bytes(58)
    body = bytearray()
    for y in range(h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        for plane in range(3):
            line = bytes(row[plane::3]) + bytes(per_line - w)
            body += _pcx_rle(line)
    return head + bytes(body)


def pnm(w, h, rgb):
    """Binary PPM (P6) of 8-bit channels."""
    return b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)


def gif(w, h, rgb):
    """GIF87a with a global palette; LZW codes kept at 9 bits by a clear
    code every 254 pixels, which every decoder reads."""
    px = _pixels(w, h, rgb)
    palette = sorted(set(px))
    if len(palette) > 256:
        raise ValueError("%d colours: a GIF holds at most 256" % len(palette))
    index = {c: i for i, c in enumerate(palette)}
    table = b"".join(palette) + bytes(3 * (256 - len(palette)))
    clear, end = 256, 257
    codes = []
    for i, c in enumerate(px):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(index[c])
    codes.append(end)
    bits, nbits, packed = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            packed.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        packed.append(bits & 0xFF)
    blocks = b"".join(bytes((len(packed[i:i + 255]),)) + bytes(packed[i:i + 255])
                      for i in range(0, len(packed), 255))
    screen = b"GIF87a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + table
    image = b"," + struct.pack("<HHHHB", 0, 0, w, h, 0) + b"\x08" + blocks + b"\x00"
    return screen + image + b";"


_XPM_CHARS = "".join(chr(c) for c in range(35, 127) if chr(c) not in '"\\')


def xpm(w, h, rgb, name="image"):
    """XPM 3 with as few characters a pixel as the colours need."""
    px = _pixels(w, h, rgb)
    colours = sorted(set(px))
    cpp = 1
    while len(_XPM_CHARS) ** cpp < len(colours):
        cpp += 1

    def key(n):
        s = ""
        for _ in range(cpp):
            s += _XPM_CHARS[n % len(_XPM_CHARS)]
            n //= len(_XPM_CHARS)
        return s
    keys = {c: key(i) for i, c in enumerate(colours)}
    lines = ['"%d %d %d %d"' % (w, h, len(colours), cpp)]
    lines += ['"%s c #%02X%02X%02X"' % (keys[c], c[0], c[1], c[2]) for c in colours]
    lines += ['"%s"' % "".join(keys[c] for c in px[y * w:(y + 1) * w]) for y in range(h)]
    return ("/* XPM */\nstatic char *%s[] = {\n" % name + ",\n".join(lines) + "\n};\n").encode()


def png(w, h, rgb):
    """8-bit RGB PNG, unfiltered."""
    def chunk(name, data):
        return struct.pack(">I", len(data)) + name + data + struct.pack(">I", zlib.crc32(name + data))
    rows = b"".join(b"\0" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


WRITERS = {"png": png, "gif": gif, "pcx": pcx, "tga": tga, "pnm": pnm, "xpm": xpm}


def rename(name, fmt):
    """A skin file's name with the extension of fmt in place of its own."""
    stem = name.rsplit(".", 1)[0]
    return stem + EXTENSIONS[fmt]


def save(img, path, fmt):
    """Saves a PIL image as fmt ("png" through PIL itself)."""
    if fmt == "png" and hasattr(img, "save"):
        img.save(path, optimize=True)
        return
    rgb = img.convert("RGB")
    with open(path, "wb") as f:
        f.write(WRITERS[fmt](rgb.width, rgb.height, rgb.tobytes()))


def format_of(argv):
    """The format a skin maker's command line asks for with --format FMT
    (png when it asks for none); exits with a usage line on anything else."""
    if not argv:
        return "png"
    if len(argv) == 2 and argv[0] == "--format" and argv[1] in EXTENSIONS:
        return argv[1]
    sys.exit("usage: %s [--format %s]" % (os.path.basename(sys.argv[0]), "|".join(sorted(EXTENSIONS))))


def write_skin(skin, images, config, argv):
    """What every skin maker does last: saves images ({file name: PIL
    image}) and config.txt into the folder skin, in the format argv asks for
    (see format_of).  A skin in another format than PNG goes to the folder
    skin-FORMAT beside it, with the other files of skin (fonts, licences)
    copied along and config.txt naming the new files."""
    fmt = format_of(argv)
    target = skin if fmt == "png" else skin + "-" + fmt
    os.makedirs(target, exist_ok=True)
    if target != skin:
        for name in os.listdir(skin):
            if name not in images and name != "config.txt" and os.path.isfile(os.path.join(skin, name)):
                shutil.copyfile(os.path.join(skin, name), os.path.join(target, name))
    for name, img in images.items():
        new = rename(name, fmt)
        try:
            save(img, os.path.join(target, new), fmt)
        except ValueError as e:
            sys.exit("%s: %s: %s" % (os.path.join(target, new), e, "choose another format"))
        config = config.replace("=" + name + "\n", "=" + new + "\n")
    with open(os.path.join(target, "config.txt"), "w", newline="\n") as f:
        f.write(config)
    return target


def read_ppm(data):
    """(w, h, rgb) of a binary PPM with maxval 255 and no comments."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while at < len(data) and not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError("not a P6 file of 8-bit channels")
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[at + 1:at + 1 + w * h * 3]


def main(argv):
    if len(argv) < 3 or argv[1] not in WRITERS:
        sys.stderr.write("usage: skinformat.py {%s} FILE.ppm...\n" % ",".join(sorted(WRITERS)))
        return 2
    for name in argv[2:]:
        with open(name, "rb") as f:
            w, h, rgb = read_ppm(f.read())
        out = rename(name, argv[1])
        if out == name:
            out = name.rsplit(".", 1)[0] + ".pnm"
        with open(out, "wb") as f:
            f.write(WRITERS[argv[1]](w, h, rgb))
        print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
