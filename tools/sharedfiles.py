#!/usr/bin/env python3
"""Finds the files that two test steps running at the same time both touch.

    NOUGHTS_TRACE_FILES=1 bash tools/test.sh [STEP...]
    python3 tools/sharedfiles.py [build-logs]

tools/test.sh, asked to, runs every step under strace and writes
build-logs/STEP.trace (what the step's processes opened, made, renamed or
removed, with times) and build-logs/STEP.span (when the step began and
ended).  For every two steps whose spans overlap, this lists each file that
one of them wrote (opened for writing, made, renamed, removed) and the other
touched at all, relative paths resolved against each process's working
folder.  Files shared on purpose are left out: devices and the kernel's
files, the compiler cache (safe side by side by design), the logs, the X
servers' display locks and keymaps (each server takes a free display and
names its keymap by it), lock files.

Exit status: 0 nothing shared, 1 something shared, 2 usage or no traces.
"""
import os
import re
import sys
from collections import defaultdict

LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(.*)$")
CALL = re.compile(r"^(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
FDPATH = re.compile(r"^(-?\d+)<(.*)>$")

WRITES_OPEN = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC")


def unescape(text):
    return bytes(text, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8", "replace")


def split_args(args):
    """Splits an argument list at top-level commas."""
    out, depth, cur, quoted, escape = [], 0, [], False, False
    for ch in args:
        if quoted:
            cur.append(ch)
            if escape:
                escape = False
            elif ch == "\\":
                escape = True
            elif ch == '"':
                quoted = False
            continue
        if ch == '"':
            quoted = True
        elif ch in "({[<":
            depth += 1
        elif ch in ")}]>":
            depth -= 1
        elif ch == "," and depth == 0:
            out.append("".join(cur).strip())
            cur = []
            continue
        cur.append(ch)
    if cur:
        out.append("".join(cur).strip())
    return out


def path_of(arg):
    m = STRING.match(arg)
    return unescape(m.group(1)) if m else None


def dir_of(arg):
    """The folder a dirfd argument names: None for the working folder."""
    m = re.match(r"^AT_FDCWD<(.*)>$", arg)
    if m:
        return m.group(1)
    if arg.startswith("AT_FDCWD"):
        return None
    m = FDPATH.match(arg)
    return m.group(2) if m else None


def read_trace(path):
    """The trace's complete calls: (pid, time, name, args, result)."""
    pending = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for raw in f:
            m = LINE.match(raw.rstrip("\n"))
            if not m:
                continue
            pid, when, rest = int(m.group(1)), float(m.group(2)), m.group(3)
            if rest.endswith("<unfinished ...>"):
                pending[pid] = (when, rest[: -len("<unfinished ...>")].rstrip())
                continue
            r = re.match(r"^<\.\.\. (\w+) resumed>(.*)$", rest)
            if r:
                if pid not in pending:
                    continue
                when, head = pending.pop(pid)
                rest = head + r.group(2)
            c = CALL.match(rest)
            if c:
                opened = re.match(r"^<(.*)>", c.group(4))
                yield pid, when, c.group(1), split_args(c.group(2)), c.group(3), opened.group(1) if opened else None


class Step:
    def __init__(self, name, root, trace):
        self.name = name
        self.writes = defaultdict(int)
        self.touches = set()
        # Working folders, followed in the trace's order: a child starts in
        # its parent's; most calls name their folder themselves (strace -y
        # prints AT_FDCWD with it), so this is needed only for the rest.
        cwds = {}

        def absolute(pid, when, path, base=None):
            if path.startswith("/"):
                return os.path.normpath(path)
            return os.path.normpath(os.path.join(base or cwds.get(pid, root), path))

        calls = list(read_trace(trace))
        for pid, when, name, args, result, opened in calls:
            if result in ("?",) or result.startswith("-"):
                continue
            if name in ("clone", "clone3", "fork", "vfork"):
                if result.isdigit():
                    cwds[int(result)] = cwds.get(pid, root)
                continue
            if name == "chdir":
                target = path_of(args[0])
                if target is not None:
                    cwds[pid] = absolute(pid, when, target)
                continue
            if name == "fchdir":
                m = FDPATH.match(args[0])
                if m:
                    cwds[pid] = m.group(2)
                continue
            written, read = [], []
            if name in ("open", "openat", "creat"):
                at = 1 if name == "openat" else 0
                base = dir_of(args[0]) if name == "openat" else None
                p = path_of(args[at]) if len(args) > at else None
                if p is None:
                    continue
                flags = args[at + 1] if len(args) > at + 1 else ""
                full = os.path.normpath(opened) if opened else absolute(pid, when, p, base)
                if name == "creat" or any(f in flags for f in WRITES_OPEN):
                    written.append(full)
                elif "O_DIRECTORY" not in flags:
                    read.append(full)
            elif name in ("rename", "renameat", "renameat2", "link", "linkat"):
                if name in ("rename", "link"):
                    pairs = [(None, args[0]), (None, args[1])]
                else:
                    pairs = [(args[0], args[1]), (args[2], args[3])]
                for d, a in pairs:
                    p = path_of(a)
                    if p is not None:
                        written.append(absolute(pid, when, p, dir_of(d) if d else None))
            elif name in ("unlink", "rmdir", "truncate", "symlink"):
                p = path_of(args[-1])
                if p is not None:
                    written.append(absolute(pid, when, p))
            elif name in ("unlinkat", "symlinkat"):
                d, a = (args[0], args[1]) if name == "unlinkat" else (args[1], args[2])
                p = path_of(a)
                if p is not None:
                    written.append(absolute(pid, when, p, dir_of(d)))
            for p in written:
                self.writes[p] += 1
                self.touches.add(p)
            self.touches.update(read)


def ignored(path, root, logs):
    if path.startswith(("/dev/", "/proc/", "/sys/", "/run/")):
        return True
    if path.startswith((os.path.join(root, "build-ccache") + "/", logs + "/")):
        return True
    if re.match(r"^/tmp/\.X\d+-lock$", path) or path.startswith("/tmp/.X11-unix/") or re.match(r"^/tmp/\.tX\d+-lock$", path):
        return True
    # The keymap an X server compiles at start, named by its display, which
    # no other server holds while it runs.
    if re.match(r"^/var/lib/xkb/server-\d+\.xkm$", path):
        return True
    return path.endswith(".lock")


def main(argv):
    if len(argv) > 2 or (len(argv) == 2 and argv[1] in ("-h", "--help")):
        print(__doc__.strip())
        return 0 if len(argv) == 2 else 2
    logs = os.path.abspath(argv[1] if len(argv) == 2 else "build-logs")
    root = os.path.dirname(logs)
    names = sorted(f[:-6] for f in os.listdir(logs) if f.endswith(".trace")) if os.path.isdir(logs) else []
    if not names:
        print(f"sharedfiles: no traces in {logs}; run NOUGHTS_TRACE_FILES=1 bash tools/test.sh first", file=sys.stderr)
        return 2
    spans, steps = {}, {}
    for name in names:
        with open(os.path.join(logs, name + ".span")) as f:
            times = [float(x) for x in f.read().split()]
        if len(times) != 2:
            print(f"sharedfiles: {name}.span holds no end: did the run finish?", file=sys.stderr)
            return 2
        spans[name] = times
        steps[name] = Step(name, root, os.path.join(logs, name + ".trace"))
    shared = []
    for a in names:
        for b in names:
            if a == b or spans[a][1] <= spans[b][0] or spans[b][1] <= spans[a][0]:
                continue
            for path in steps[a].writes:
                if path in steps[b].touches and not ignored(path, root, logs):
                    if a < b or path not in steps[b].writes:
                        shared.append((path, a, b, "writes" if path in steps[b].writes else "reads"))
    for path, a, b, how in sorted(shared):
        print(f"{path}: written by {a}; {b}, running at the same time, {how} it too")
    overlapping = sum(1 for a in names for b in names if a < b and not (spans[a][1] <= spans[b][0] or spans[b][1] <= spans[a][0]))
    print(f"sharedfiles: {len(names)} steps, {overlapping} pairs side by side, {len(shared)} files shared", file=sys.stderr)
    return 1 if shared else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
