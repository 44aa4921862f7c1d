"""What the skin descriptions (tools/skindesc/*.py) share: colours exact at
the screen's 16 bits, and config.txt's fixed-length values and lines."""

LAYOUT_LENGTHS = {"number": 3, "colour": 8, "rectangle": 15, "pair": 7,
                  "squares": 71, "labels": 31, "slots": 15}


def rgb(hexcode):
    """'#RRGGBB' -> (r, g, b); refuses colours that 16-bit RGB565 cannot hold."""
    value = tuple(int(hexcode[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = value
    if r & 7 or g & 3 or b & 7:
        raise ValueError("colour %s is not exact in RGB565" % hexcode)
    return value


def n3(v):
    if not 0 <= v <= 999:
        raise ValueError(v)
    return "%03d" % v


def colour(c):
    return "%02X,%02X,%02X" % c


def rect(x, y, w, h):
    return ",".join(n3(v) for v in (x, y, w, h))


def pair(a, b):
    return n3(a) + "," + n3(b)


def config_text(head, remarks, lines):
    """The whole config.txt: head, then for each (key, description, layout,
    value) of lines its remark, if any, and the line itself."""
    out = [head]
    for key, desc, layout, value in lines:
        if layout in LAYOUT_LENGTHS and len(value) != LAYOUT_LENGTHS[layout]:
            raise ValueError("%s: %r is not %d long" % (key, value, LAYOUT_LENGTHS[layout]))
        if "=" in desc:
            raise ValueError("description of %s holds '='" % key)
        out.append(remarks.get(key, ""))
        out.append("%s%s=%s\n" % (key, desc, value))
    return "".join(out)
