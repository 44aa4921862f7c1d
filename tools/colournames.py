#!/usr/bin/env python3
"""Writes src/render/colournames.cpp: the X11 colour names, as image editors
write them into XPM files, with their colours, for the game to look up.

    python3 tools/colournames.py [RGB.TXT] > src/render/colournames.cpp

RGB.TXT is X.Org's colour list (Debian's x11-common installs it as
/usr/share/X11/rgb.txt).  Names are kept lower case and without spaces, as
the game compares them; the output depends on the list alone.
"""
import sys


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/X11/rgb.txt"
    colours = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            if line.startswith("!") or not line.strip():
                continue
            r, g, b, *name = line.split()
            key = "".join(name).lower()
            colours.setdefault(key, (int(r) << 16) | (int(g) << 8) | int(b))
    out = sys.stdout
    out.write("// colournames.cpp -- the X11 colour names an XPM image may use, sorted for a\n")
    out.write("// binary search; written by tools/colournames.py from X.Org's rgb.txt\n")
    out.write('#include "render/xpm.h"\n\n')
    out.write("const ColourName colournames[] = {\n")
    for key in sorted(colours):
        out.write('    {"%s", 0x%06X},\n' % (key, colours[key]))
    out.write("};\n\n")
    out.write("const size_t colournamecount = sizeof colournames / sizeof colournames[0];\n")


main()
