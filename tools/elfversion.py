#!/usr/bin/env python3
"""Moves a shared library's symbol version requirements to an older version.

    python3 tools/elfversion.py FILE LIBRARY OLD NEW

Every requirement of version OLD from LIBRARY (a .gnu.version_r entry, such
as GLIBC_2.34 from libc.so.6) becomes a requirement of version NEW, which
must already be named in the file's dynamic string table.  The symbols that
asked for OLD then bind to whichever loaded library defines them in version
NEW: glibc before 2.34 has dlopen and its kin in libdl.so.2 as GLIBC_2.17
(aarch64) or GLIBC_2.4 (armhf), glibc 2.34 and later keeps them in libc.so.6
under those versions too.  Nothing moves and no size changes: only the
entries' name and hash are rewritten, in place.  patchelf can add the NEEDED
libdl.so.2 such a file then needs, but edits no version requirements.

Exit status 0 when at least one requirement was moved, 1 with a message
when none was found or the file is not an ELF shared object this handles,
2 for a wrong command line.
"""
import struct
import sys

SHT_GNU_VERNEED = 0x6FFFFFFE


def elf_hash(name):
    h = 0
    for c in name.encode():
        h = ((h << 4) + c) & 0xFFFFFFFF
        g = h & 0xF0000000
        if g:
            h ^= g >> 24
        h &= ~g & 0xFFFFFFFF
    return h


class Failure(Exception):
    pass


def cstring(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise Failure("a string runs past the end of the file")
    return data[offset:end].decode("ascii", "replace")


def sections(data):
    """The section headers as (type, offset, size, link) tuples."""
    if data[:4] != b"\x7fELF":
        raise Failure("not an ELF file")
    if data[5] != 1:
        raise Failure("not a little-endian ELF file")
    if data[4] == 2:
        shoff, = struct.unpack_from("<Q", data, 0x28)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
        layout, fields = "<IIQQQQIIQQ", (1, 4, 5, 6)
    elif data[4] == 1:
        shoff, = struct.unpack_from("<I", data, 0x20)
        shentsize, shnum = struct.unpack_from("<HH", data, 0x2E)
        layout, fields = "<IIIIIIIIII", (1, 4, 5, 6)
    else:
        raise Failure("an ELF class this does not know")
    if shoff == 0 or shoff + shentsize * shnum > len(data):
        raise Failure("no section headers, or they run past the end of the file")
    result = []
    for i in range(shnum):
        header = struct.unpack_from(layout, data, shoff + i * shentsize)
        result.append(tuple(header[f] for f in fields))
    return result


def retarget(data, library, old, new):
    """Rewrites data (a bytearray) in place; returns how many entries moved."""
    table = sections(data)
    needs = [s for s in table if s[0] == SHT_GNU_VERNEED]
    if not needs:
        raise Failure("no symbol version requirements (.gnu.version_r)")
    _, offset, size, link = needs[0]
    strtab = table[link][1]
    strsize = table[link][2]
    names = bytes(data[strtab:strtab + strsize])
    at = names.find(b"\0" + new.encode() + b"\0")
    if at < 0:
        raise Failure("%s is not in the dynamic string table; nothing can name it" % new)
    newname = at + 1
    moved = 0
    need = offset
    while True:
        _, count, file, aux, nextneed = struct.unpack_from("<HHIII", data, need)
        entry = need + aux
        for _ in range(count):
            _, flags, other, name, nextaux = struct.unpack_from("<IHHII", data, entry)
            if cstring(data, strtab + file) == library and cstring(data, strtab + name) == old:
                struct.pack_into("<IHHI", data, entry, elf_hash(new), flags, other, newname)
                moved += 1
            if nextaux == 0:
                break
            entry += nextaux
        if nextneed == 0 or need + nextneed >= offset + size:
            break
        need += nextneed
    return moved


def main(argv):
    if len(argv) != 5:
        sys.stderr.write("usage: %s FILE LIBRARY OLD NEW\n" % argv[0])
        return 2
    path, library, old, new = argv[1:]
    try:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        moved = retarget(data, library, old, new)
        if moved == 0:
            raise Failure("it requires no version %s of %s" % (old, library))
        with open(path, "r+b") as f:
            f.write(data)
    except (OSError, Failure, struct.error) as e:
        sys.stderr.write("%s: %s: %s\n" % (argv[0], path, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
