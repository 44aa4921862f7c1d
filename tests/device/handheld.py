"""The emulated ARM handheld of tools/device.sh, driven from this machine.

Handheld(release, width, height, files, work) boots build-device/Image with
build-device/RELEASE/root.cpio under qemu-system-aarch64 (-M virt, TCG):
a virtio-gpu screen whose only mode is width x height (a one-timing EDID,
as a handheld's panel has), a virtio keyboard, the serial console for the
guest's output.  files (guest path -> (bytes, mode) or a host folder to copy)
go into a second initramfs after the root; /device/run among them is what
the handheld runs once it is up.  The screen is read and the keys pressed
through QMP; the console is read line by line.
"""

import json
import os
import re
import shutil
import socket
import struct
import subprocess
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build-device")


def edid(width, height, name="panel"):
    """An EDID 1.3 block offering one mode, width x height at 60 Hz, and no
    established, standard or GTF timings: what a handheld's panel reports."""
    hblank, vblank = 160, 23
    clock = (width + hblank) * (height + vblank) * 60 // 10000
    hfront, hsync, vfront, vsync = 48, 32, 3, 5
    dtd = bytes([
        clock & 0xFF, clock >> 8,
        width & 0xFF, hblank & 0xFF, (width >> 8) << 4 | hblank >> 8,
        height & 0xFF, vblank & 0xFF, (height >> 8) << 4 | vblank >> 8,
        hfront, hsync, (vfront & 15) << 4 | (vsync & 15),
        (hfront >> 8) << 6 | (hsync >> 8) << 4 | (vfront >> 4) << 2 | vsync >> 4,
        width // 4 & 0xFF, height // 4 & 0xFF, ((width // 4) >> 8) << 4 | (height // 4) >> 8,
        0, 0, 0x1E,
    ])
    label = (name.encode()[:12] + b"\n").ljust(13, b" ")
    namedesc = bytes([0, 0, 0, 0xFC, 0]) + label
    dummy = bytes([0, 0, 0, 0x10, 0]) + bytes(13)
    block = (bytes([0, 255, 255, 255, 255, 255, 255, 0])
             + struct.pack(">H", (ord("N") - 64) << 10 | (ord("O") - 64) << 5 | (ord("U") - 64))
             + struct.pack("<HIBB", 1, 1, 1, 34)   # product, serial, week, year 2024
             + bytes([1, 3, 0x80, width // 40, height // 40, 120, 0x02])
             + bytes([0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54])
             + bytes(3) + bytes([1, 1] * 8)
             + dtd + namedesc + dummy + dummy + bytes([0]))
    return block + bytes([(-sum(block)) & 0xFF])


def cpio(entries):
    """An uncompressed newc cpio archive of entries: (path, mode, data) with
    data None for a folder."""
    out = bytearray()

    def add(name, mode, data):
        name = name.encode() + b"\0"
        head = "070701" + "".join("%08X" % v for v in (
            add.ino, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name), 0))
        add.ino += 1
        out.extend(head.encode() + name)
        out.extend(bytes(-len(out) % 4))
        out.extend(data)
        out.extend(bytes(-len(out) % 4))
    add.ino = 1
    for path, mode, data in entries:
        add(path.lstrip("/"), mode, b"" if data is None else data)
    add("TRAILER!!!", 0, b"")
    return bytes(out)


def tree(files):
    """files as cpio entries, folders included, host folders copied whole."""
    entries, folders = [], set()

    def folder(path):
        parts = path.strip("/").split("/")
        for i in range(1, len(parts)):
            f = "/".join(parts[:i])
            if f not in folders:
                folders.add(f)
                entries.append((f, 0o40755, None))

    for path, what in sorted(files.items()):
        if isinstance(what, str):
            for top, dirs, names in os.walk(what):
                rel = os.path.relpath(top, what)
                base = path.rstrip("/") + ("" if rel == "." else "/" + rel)
                folder(base + "/x")
                for name in sorted(names):
                    host = os.path.join(top, name)
                    folder(base + "/" + name)
                    with open(host, "rb") as f:
                        entries.append((base + "/" + name, 0o100000 | (os.stat(host).st_mode & 0o777), f.read()))
        else:
            data, mode = what
            folder(path)
            entries.append((path, 0o100000 | mode, data))
    return entries


class Handheld:
    def __init__(self, release, width, height, files, work, smp=2):
        self.work = work
        self.width, self.height = width, height
        self.lines = []
        self.cond = threading.Condition()
        os.makedirs(work, exist_ok=True)
        files = dict(files)
        files["/lib/firmware/edid/panel.bin"] = (edid(width, height), 0o644)
        initrd = os.path.join(work, "initrd.cpio")
        shutil.copyfile(os.path.join(BUILD, release, "root.cpio"), initrd)
        with open(initrd, "ab") as f:
            f.write(cpio(tree(files)))
        self.qmppath = os.path.join(work, "qmp.sock")
        if os.path.exists(self.qmppath):
            os.unlink(self.qmppath)
        self.console = open(os.path.join(work, "console.log"), "w")
        append = ("console=ttyAMA0 rdinit=/init loglevel=4 "
                  "drm.edid_firmware=Virtual-1:edid/panel.bin")
        self.proc = subprocess.Popen([
            "qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a53", "-smp", str(smp), "-m", "1024",
            "-kernel", os.path.join(BUILD, "Image"), "-initrd", initrd, "-append", append,
            "-device", "virtio-gpu-pci,xres=%d,yres=%d" % (width, height),
            "-device", "virtio-keyboard-pci",
            "-display", "none", "-serial", "stdio", "-monitor", "none", "-nodefaults", "-no-reboot",
            "-qmp", "unix:%s,server=on,wait=off" % self.qmppath,
        ], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.qmp = None
        self.qmpbuf = b""

    def _read(self):
        for raw in self.proc.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            self.console.write(line + "\n")
            self.console.flush()
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def waitline(self, pattern, timeout, start=0):
        """The index and match of the first console line from index start on
        that matches pattern; None when the machine stops or timeout seconds
        pass first."""
        rx = re.compile(pattern)
        end = time.monotonic() + timeout
        with self.cond:
            i = start
            while True:
                while i < len(self.lines):
                    line = self.lines[i]
                    if line is None:
                        return None
                    m = rx.search(line)
                    if m:
                        return i, m
                    i += 1
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def _connect(self):
        if self.qmp:
            return
        s = socket.socket(socket.AF_UNIX)
        s.connect(self.qmppath)
        self.qmp = s
        self._reply()
        self.command("qmp_capabilities")

    def _reply(self):
        while True:
            while b"\n" in self.qmpbuf:
                line, self.qmpbuf = self.qmpbuf.split(b"\n", 1)
                msg = json.loads(line)
                if "event" not in msg:
                    return msg
            data = self.qmp.recv(65536)
            if not data:
                raise RuntimeError("the emulator closed its QMP socket")
            self.qmpbuf += data

    def command(self, name, **args):
        self._connect()
        self.qmp.sendall(json.dumps({"execute": name, "arguments": args}).encode() + b"\n")
        reply = self._reply()
        if "error" in reply:
            raise RuntimeError("QMP %s: %s" % (name, reply["error"]))
        return reply.get("return")

    def key(self, qcode):
        """Presses and releases one key of the keyboard."""
        self.command("send-key", keys=[{"type": "qcode", "data": qcode}], **{"hold-time": 50})

    def screen(self, path):
        """The screen as (width, height, rgb bytes), also saved as a PPM at path."""
        self.command("screendump", filename=path)
        return readppm(path)

    def wait(self, timeout):
        """The emulator's exit status, or None if it still runs after timeout."""
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self.reader.join(5)
        return status

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.qmp:
            self.qmp.close()
        self.console.close()


def readppm(path):
    with open(path, "rb") as f:
        return parseppm(f.read(), path)


def parseppm(data, name):
    """A binary PPM picture as (width, height, rgb bytes)."""
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        raise RuntimeError("%s is no PPM picture" % name)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + w * h * 3]
