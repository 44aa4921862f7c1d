#!/usr/bin/env python3
"""Lets a shared library load without a library it needs only for code that
is never run.

    python3 tools/elfdrop.py FILE DROPPED...

FILE is a shared library; each DROPPED is the file of a library FILE needs
(its SONAME names the dependency).  Every undefined symbol of FILE that a
DROPPED library defines, or that FILE asks for in one of its versions,
becomes weak and unversioned, and FILE's version requirements of that
library go; the dynamic linker then loads FILE without it and leaves those
symbols' addresses zero.  The NEEDED entry itself is left for patchelf
--remove-needed.  Only sound when nothing ever calls into the dropped
library: SDL_image 1.2 reaches libtiff and libwebp only to decode TIFF and
WebP images, which the game refuses before any decoder sees them.  Changes
are made in place and no size changes.

Exit status 0 when done, 1 with a message when FILE needs nothing from a
DROPPED library or a file is not an ELF shared object this handles, 2 for a
wrong command line.
"""
import struct
import sys

SHT_DYNAMIC, SHT_DYNSYM = 6, 11
SHT_GNU_VERNEED, SHT_GNU_VERSYM = 0x6FFFFFFE, 0x6FFFFFFF
DT_SONAME, DT_VERNEEDNUM = 14, 0x6FFFFFFF
STB_WEAK, VER_NDX_GLOBAL = 2, 1


class Failure(Exception):
    pass


class Elf:
    """The parts of an ELF file's sections that this tool reads and edits."""

    def __init__(self, data):
        if data[:4] != b"\x7fELF" or data[5] != 1:
            raise Failure("not a little-endian ELF file")
        self.data = data
        if data[4] == 2:
            shoff, = struct.unpack_from("<Q", data, 0x28)
            shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
            self.shdr, self.sym, self.dyn = "<IIQQQQIIQQ", 24, "<qQ"
        elif data[4] == 1:
            shoff, = struct.unpack_from("<I", data, 0x20)
            shentsize, shnum = struct.unpack_from("<HH", data, 0x2E)
            self.shdr, self.sym, self.dyn = "<IIIIIIIIII", 16, "<iI"
        else:
            raise Failure("an ELF class this does not know")
        if shoff == 0 or shoff + shentsize * shnum > len(data):
            raise Failure("no section headers, or they run past the end of the file")
        # (type, offset, size, link, info, where the header is)
        self.sections = []
        for i in range(shnum):
            h = struct.unpack_from(self.shdr, data, shoff + i * shentsize)
            self.sections.append((h[1], h[4], h[5], h[6], h[7], shoff + i * shentsize))

    def section(self, kind):
        found = [s for s in self.sections if s[0] == kind]
        return found[0] if found else None

    def string(self, table, offset):
        start = self.sections[table][1] + offset
        end = self.data.find(b"\0", start)
        if end < 0:
            raise Failure("a string runs past the end of the file")
        return self.data[start:end].decode("ascii", "replace")

    def symbols(self):
        """(index, name, info, shndx, where st_info is) of every dynamic symbol."""
        dynsym = self.section(SHT_DYNSYM)
        if dynsym is None:
            raise Failure("no dynamic symbols")
        _, offset, size, link, _, _ = dynsym
        result = []
        for i in range(size // self.sym):
            at = offset + i * self.sym
            name, = struct.unpack_from("<I", self.data, at)
            infoat = at + (4 if self.sym == 24 else 12)
            info, _, shndx = struct.unpack_from("<BBH", self.data, infoat)
            result.append((i, self.string(link, name), info, shndx, infoat))
        return result

    def dynamic(self):
        """(tag, value, where) of each .dynamic entry up to DT_NULL."""
        _, offset, size, _, _, _ = self.section(SHT_DYNAMIC)
        width = struct.calcsize(self.dyn)
        result = []
        for at in range(offset, offset + size, width):
            tag, value = struct.unpack_from(self.dyn, self.data, at)
            if tag == 0:
                break
            result.append((tag, value, at))
        return result

    def soname(self):
        link = self.section(SHT_DYNAMIC)[3]
        for tag, value, _ in self.dynamic():
            if tag == DT_SONAME:
                return self.string(link, value)
        raise Failure("no SONAME")


def unlink_requirements(elf, soname):
    """Takes the .gnu.version_r entry for soname out of the chain; returns
    the version indexes it gave its symbols."""
    need = elf.section(SHT_GNU_VERNEED)
    if need is None:
        return set()
    _, offset, size, link, info, header = need
    data, indexes, previous, at = elf.data, set(), None, offset
    for _ in range(info):
        _, count, file, aux, nextneed = struct.unpack_from("<HHIII", data, at)
        if elf.string(link, file) == soname:
            entry = at + aux
            for _ in range(count):
                _, _, other, _, nextaux = struct.unpack_from("<IHHII", data, entry)
                indexes.add(other)
                entry += nextaux
            if previous is None:
                raise Failure("the first version requirement is %s's; this moves no section start" % soname)
            # The previous entry now leads past this one, or ends the chain.
            struct.pack_into("<I", data, previous + 12, 0 if nextneed == 0 else nextneed + at - previous)
            struct.pack_into("<I", data, header + 7 * 4 if elf.sym == 16 else header + 44, info - 1)
            for tag, value, where in elf.dynamic():
                if tag == DT_VERNEEDNUM:
                    struct.pack_into(elf.dyn, data, where, tag, value - 1)
            return indexes
        if nextneed == 0:
            break
        previous, at = at, at + nextneed
    return indexes


def drop(data, dropped, name):
    """Edits data (a bytearray) for the dropped library's file contents,
    read from the file name; returns how many symbols became weak."""
    elf = Elf(data)
    try:
        lib = Elf(bytearray(dropped))
        soname = lib.soname()
        defined = set(sym for _, sym, _, shndx, _ in lib.symbols() if shndx != 0 and sym)
    except (Failure, struct.error, IndexError) as e:
        raise Failure("%s: %s" % (name, e))
    indexes = unlink_requirements(elf, soname)
    versym = elf.section(SHT_GNU_VERSYM)
    weakened = 0
    for index, name, info, shndx, infoat in elf.symbols():
        if shndx != 0 or not name:
            continue
        version = None
        if versym is not None:
            version, = struct.unpack_from("<H", data, versym[1] + 2 * index)
            version &= 0x7FFF
        if name not in defined and version not in indexes:
            continue
        data[infoat] = STB_WEAK << 4 | info & 0xF
        if versym is not None and version in indexes:
            struct.pack_into("<H", data, versym[1] + 2 * index, VER_NDX_GLOBAL)
        weakened += 1
    if weakened == 0:
        raise Failure("it needs nothing %s defines" % soname)
    return weakened


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: %s FILE DROPPED...\n" % argv[0])
        return 2
    path = argv[1]
    try:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        for other in argv[2:]:
            with open(other, "rb") as f:
                drop(data, f.read(), other)
        with open(path, "r+b") as f:
            f.write(data)
    except (OSError, Failure, struct.error, IndexError) as e:
        sys.stderr.write("%s: %s: %s\n" % (argv[0], path, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
