#!/usr/bin/python3
"""Make skins from their descriptions.

    /usr/bin/python3 tools/mkskin.py [--out DIR] [--format FMT] [SKIN...]

SKIN is the name of a description in tools/skindesc/ (default, chalk) or
the path of a description of your own (mine.py); without one, every
description in tools/skindesc/ is made.  Each skin is written to DIR/NAME,
where NAME is the description's; DIR is the repository's skins/ when the
maker runs from the repository, and must be given otherwise.  Run from the
repository, the maker also refreshes the game's last-resort font
fonts/quib.ttf (DejaVu Sans) and its licence fonts/LICENSE-DejaVu.txt from
the system's DejaVu package when it is installed.  --format gif, pcx, tga, pnm or xpm writes
each skin's images in that format into DIR/NAME-FMT instead (see
tools/skinformat.py).  Needs Pillow (Debian: python3-pil).

A description is a Python module that defines:

    NAME           the skin's folder name
    KEY            the colour key, as (r, g, b)
    COPIES         [(file, [source, ...]), ...]: files copied into the skin
                   from the first source that exists (a relative source is
                   read from the repository); none there keeps the skin's copy
    check()        asserts that the layout fits the screen
    images(skin)   {file name: PIL image} in the order to write them;
                   skin.file(name) is a file in the skin's folder and
                   skin.lastresort() the game's last-resort font
    config_text()  the whole config.txt

Each image is written as an RGB PNG with no alpha channel; the background
(key a) must not hold the colour key.
"""

import importlib.util
import os
import shutil
import sys

# No __pycache__ beside the descriptions: they may lie in a folder the
# package manager owns.
sys.dont_write_bytecode = True

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
import skinformat  # noqa: E402  (found beside this file)
ROOT = os.path.dirname(TOOLS)
DESCRIPTIONS = os.path.join(TOOLS, "skindesc")
SYSFONTS = "/usr/share/fonts/truetype/dejavu"

# The game's own files that the default skin's art shares, refreshed when
# the maker runs in the repository.
REPOSITORY_COPIES = [
    ("fonts/quib.ttf", [os.path.join(SYSFONTS, "DejaVuSans.ttf")]),
    ("fonts/LICENSE-DejaVu.txt", ["/usr/share/doc/fonts-dejavu-core/copyright"]),
]

USAGE = "usage: mkskin.py [--out DIR] [--format FMT] [SKIN...]"


def in_repository():
    return (os.path.isfile(os.path.join(ROOT, "CMakeLists.txt"))
            and os.path.isdir(os.path.join(ROOT, "skins")))


def copy_first(dst, sources, hint):
    """Copies the first source that exists to dst; keeps dst when none does."""
    for src in sources:
        src = os.path.join(ROOT, src)
        if os.path.exists(src):
            if os.path.abspath(src) != os.path.abspath(dst):
                shutil.copyfile(src, dst)
            return
    if not os.path.exists(dst):
        sys.exit("mkskin.py: %s is missing and there is no %s to copy it from%s"
                 % (dst, " or ".join(sources), hint))


class Skin:
    """Where a description's skin is made."""

    def __init__(self, folder):
        self.folder = folder

    def file(self, name):
        return os.path.join(self.folder, name)

    def lastresort(self):
        for path in (os.path.join(ROOT, "fonts", "quib.ttf"), os.path.join(SYSFONTS, "DejaVuSans.ttf"),
                     "/usr/share/games/noughts/quib.ttf"):
            if os.path.exists(path):
                return path
        sys.exit("mkskin.py: no last-resort font (quib.ttf, or DejaVuSans.ttf: Debian's fonts-dejavu-core)")


def descriptions():
    """The names of the skin descriptions in tools/skindesc/, sorted."""
    return sorted(n[:-3] for n in os.listdir(DESCRIPTIONS) if n.endswith(".py"))


def load(skin):
    """The description named skin: a name in tools/skindesc/ or a file."""
    path = skin if skin.endswith(".py") else os.path.join(DESCRIPTIONS, skin + ".py")
    if not os.path.isfile(path):
        known = ", ".join(descriptions())
        print("mkskin.py: no skin description %s (known: %s)" % (path, known), file=sys.stderr)
        sys.exit(2)
    sys.path.insert(0, TOOLS)
    module = importlib.util.spec_from_file_location("skindesc_" + os.path.basename(path)[:-3], path)
    desc = importlib.util.module_from_spec(module)
    module.loader.exec_module(desc)
    return desc


def background_name(desc):
    for line in desc.config_text().splitlines():
        if line.startswith("a") and "=" in line:
            return line.split("=", 1)[1]
    return None


def make(desc, out, fmt):
    desc.check()
    skin = Skin(os.path.join(out, desc.NAME))
    os.makedirs(skin.folder, exist_ok=True)
    for name, sources in desc.COPIES:
        copy_first(skin.file(name), sources, " (Debian: fonts-dejavu-core, fonts-dejavu-extra)")
    images = desc.images(skin)
    for name, img in images.items():
        assert img.mode == "RGB", "%s must have no alpha channel" % name
    bg = images.get(background_name(desc))
    if bg is not None:
        assert desc.KEY not in set(bg.getdata()), "the background must not hold the colour key"
    formatargs = [] if fmt == "png" else ["--format", fmt]
    print("wrote", skinformat.write_skin(skin.folder, images, desc.config_text(), formatargs))


def main(argv):
    out, fmt, skins = None, "png", []
    args = iter(argv)
    for arg in args:
        if arg in ("-h", "--help"):
            print(USAGE)
            print(__doc__.split("\n\n", 2)[2].split("\n\nA description")[0])
            return 0
        if arg == "--out":
            out = next(args, None)
            if out is None:
                print("mkskin.py: --out needs a folder\n" + USAGE, file=sys.stderr)
                return 2
        elif arg.startswith("--out="):
            out = arg[len("--out="):]
        elif arg == "--format":
            fmt = next(args, None)
            if fmt not in skinformat.EXTENSIONS:
                print("mkskin.py: --format takes one of %s\n%s" % (", ".join(sorted(skinformat.EXTENSIONS)), USAGE),
                      file=sys.stderr)
                return 2
        elif arg.startswith("-"):
            print("mkskin.py: unknown option %s\n%s" % (arg, USAGE), file=sys.stderr)
            return 2
        else:
            skins.append(arg)
    if out is None:
        if not in_repository():
            print("mkskin.py: not in the game's repository: say where with --out DIR\n" + USAGE,
                  file=sys.stderr)
            return 2
        out = os.path.join(ROOT, "skins")
        os.makedirs(os.path.join(ROOT, "fonts"), exist_ok=True)
        for name, sources in REPOSITORY_COPIES:
            copy_first(os.path.join(ROOT, name), sources, " (Debian: fonts-dejavu-core)")
    if not skins:
        skins = descriptions()
    for skin in skins:
        make(load(skin), out, fmt)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
