#!/usr/bin/env python3
"""What a port's files ask of a firmware's C and C++ runtimes.

    python3 tools/glibcfloor.py check GAMEDIR   fails if any file needs more
                                                than the floor below
    python3 tools/glibcfloor.py table GAMEDIR   docs/handhelds.md's table
                                                of firmwares, as Markdown

GAMEDIR is the port's game folder: noughts.aarch64, noughts.armhf and
libs.*/*.  Only the versions the files require (readelf's version needs)
count; each is compared within its family, so GLIBC_2.30 against glibc's,
GLIBCXX_3.4.28 against libstdc++'s.

The floor is ArkOS's, the oldest maintained firmware: glibc 2.30 and GCC 9's
runtime (libstdc++ GLIBCXX_3.4.28 and CXXABI_1.3.12, libgcc_s GCC_9.0.0).
Exit status 1, with each file over the floor named, when check fails; 2 for
a wrong command line or a folder with no binaries.
"""
import glob
import os
import re
import subprocess
import sys

FLOOR = {"GLIBC": "2.30", "GLIBCXX": "3.4.28", "CXXABI": "1.3.12", "GCC": "9.0.0"}

# Firmware, its glibc.
FIRMWARES = [
    ("ArkOS", "2.30"),
    ("TrimUI (stock)", "2.33"),
    ("Miyoo (stock)", "2.36"),
    ("muOS", "2.38"),
    ("Knulli", "2.38"),
    ("AmberELEC", "2.38"),
    ("ROCKNIX", "2.40"),
]


def key(version):
    return tuple(int(part) for part in version.split("."))


def files(gamedir):
    found = sorted(glob.glob(os.path.join(gamedir, "noughts.*")))
    found = [f for f in found if not f.endswith((".gptk", ".txt"))]
    return found + sorted(glob.glob(os.path.join(gamedir, "libs.*", "*")))


def needs(path):
    """The newest version of each family the file requires."""
    out = subprocess.run(["readelf", "-V", "-W", path], capture_output=True, text=True, check=True).stdout
    part = out.split(".gnu.version_r", 1)
    newest = {}
    if len(part) < 2:
        return newest
    for family, version in re.findall(r"Name: ([A-Z]+)_([0-9][0-9.]*)", part[1]):
        if family in FLOOR and (family not in newest or key(version) > key(newest[family])):
            newest[family] = version
    return newest


def newest_glibc(paths):
    versions = [needs(p).get("GLIBC", "0") for p in paths]
    return max(versions, key=key)


def check(paths):
    over = []
    for path in paths:
        for family, version in sorted(needs(path).items()):
            if key(version) > key(FLOOR[family]):
                over.append("%s needs %s_%s, more than %s_%s" % (path, family, version, family, FLOOR[family]))
    for line in over:
        print(line, file=sys.stderr)
    if over:
        return 1
    print("%d files need at most %s" % (len(paths), ", ".join("%s_%s" % kv for kv in FLOOR.items())))
    return 0


def table(paths):
    glibc = newest_glibc(paths)
    print("| Firmware | glibc | The port's files (need glibc %s) |" % glibc)
    print("|---|---|---|")
    for name, version in FIRMWARES:
        verdict = "allowed" if key(version) >= key(glibc) else "too old"
        print("| %s | %s | %s |" % (name, version, verdict))
    return 0


def main(argv):
    if len(argv) != 3 or argv[1] not in ("check", "table"):
        print("usage: %s check|table GAMEDIR" % argv[0], file=sys.stderr)
        return 2
    paths = files(argv[2])
    if not any(os.path.basename(p).startswith("noughts.") for p in paths):
        print("%s: no noughts.* binaries in %s; give the port's game folder" % (argv[0], argv[2]), file=sys.stderr)
        return 2
    return check(paths) if argv[1] == "check" else table(paths)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
