#!/usr/bin/env python3
"""Runs the emulated OpenDingux stand-in once and plays the game on it.

    machine.py WORK KERNEL INITRD DISPLAY OPENING.ppm WON.ppm KEY...
    machine.py --bench WORK KERNEL INITRD DISPLAY SETTLE SECONDS

Boots qemu-system-mipsel (malta) with the kernel and initramfs, whose init
starts the game as the launcher does and says on the serial console how it
ended.  DISPLAY is bochs-WIDTHxHEIGHT, a KMS/DRM display in XRGB8888, or
vfb-WIDTHxHEIGHT, a framebuffer in memory of 16 bits a pixel (red in the low
bits, the order of vfb's channels) that no screendump reaches.  Through QMP it waits for the screen to show OPENING.ppm, presses
the keys (QMP qcodes), waits for WON.ppm, presses Return (Start) and expects
the game to end with status 0; on vfb the machine reads the framebuffer back
after the end, and only that is compared, with WON.ppm.  The guest console
goes to WORK/console.log and the last screen taken to WORK/screen.ppm.  Exit
status 0 when all held, 1 otherwise.

--bench measures instead: the idle game's wake-ups and processor time,
counted by the machine's helper SETTLE seconds after the game's skin is
loaded, over SECONDS, then its quit on SIGTERM; printed as a table row.
"""
import base64
import json
import os
import re
import socket
import subprocess
import sys
import threading
import time

BOOT_LIMIT = 900     # seconds for the boot and the game's start, under TCG on a busy machine
SCREEN_LIMIT = 300   # seconds for a picture to reach the screen
END_LIMIT = 300      # seconds for the game to end after Start
KEY_LIMIT = 300      # seconds for the game to take a key
MOVES = ("left", "right", "up", "down")


class Console:
    """The guest's serial console, read line by line as it arrives."""

    def __init__(self, stream, log):
        self.lines = []
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self.read, args=(stream, log), daemon=True)
        self.thread.start()

    def read(self, stream, log):
        with open(log, "w", errors="replace") as out:
            for raw in stream:
                line = raw.decode(errors="replace").rstrip("\r\n")
                out.write(line + "\n")
                out.flush()
                with self.changed:
                    self.lines.append(line)
                    self.changed.notify_all()
        with self.changed:
            self.lines.append(None)  # the emulator ended
            self.changed.notify_all()

    def wait(self, pattern, limit, start=0):
        """The first match of pattern in a line from index start on, or None
        at the limit or the end."""
        deadline = time.monotonic() + limit
        seen = start
        with self.changed:
            while True:
                for line in self.lines[seen:]:
                    if line is None:
                        return None
                    match = re.search(pattern, line)
                    if match:
                        return match
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)


class Qmp:
    def __init__(self, path, limit):
        deadline = time.monotonic() + limit
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)  # the emulator has not made its socket yet
        self.file = self.sock.makefile("rw")
        json.loads(self.file.readline())  # the greeting
        self.command("qmp_capabilities")

    def command(self, name, **arguments):
        self.file.write(json.dumps({"execute": name, "arguments": arguments}) + "\n")
        self.file.flush()
        while True:
            reply = json.loads(self.file.readline())
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise RuntimeError(f"{name}: {reply['error']}")


def readppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    assert fields[0] == b"P6" and fields[3] == b"255", f"{path} is no 8-bit PPM"
    return int(fields[1]), int(fields[2]), fields[4]


def fromfb(match, lines):
    """The RGB pixels of a framebuffer read back in base64: 16 bits a pixel
    as vfb lays them out (red in the low bits, blue in the high ones) or
    XRGB8888."""
    width, height, bits, stride = (int(match.group(i)) for i in range(1, 5))
    data = base64.b64decode("".join(lines))
    rgb = bytearray()
    for y in range(height):
        row = data[y * stride:]
        for x in range(width):
            if bits == 16:
                p = row[2 * x] | row[2 * x + 1] << 8
                rgb += bytes(((p & 0x1f) << 3, (p >> 5 & 0x3f) << 2, (p >> 11) << 3))
            else:
                rgb += bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x]))
    return width, height, bytes(rgb)


def boot(work, kernel, initrd, display, append=""):
    """The emulator started on the display with append on the kernel's
    command line, and its console."""
    card, size = display.split("-")
    width, height = size.split("x")
    if card == "bochs":
        # A KMS/DRM display (bochs-drm) with the fbdev emulation the
        # firmware's display driver has too, offering the panel's one size.
        devices = ["-device", f"VGA,romfile=,xres={width},yres={height}"]
    else:
        # No display the emulator shows: a framebuffer in memory, 16 bits a
        # pixel, which the machine reads back when the game has ended.
        devices, append = [], append + f" handheld.vfb={size}M-16"
    qemu = subprocess.Popen(
        ["qemu-system-mipsel", "-M", "malta", "-m", "128", "-kernel", kernel, "-initrd", initrd,
         "-append", "console=ttyS0 quiet panic=-1" + append, "-no-reboot", "-vga", "none", *devices,
         # No network card: a handheld has none on its bus, and the board's
         # default one wants a boot ROM that Debian ships only in a package
         # qemu merely recommends (ipxe-qemu).
         "-nic", "none",
         "-display", "none", "-monitor", "none", "-serial", "stdio",
         "-qmp", f"unix:{os.path.join(work, 'qmp.sock')},server=on,wait=off"],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return qemu, Console(qemu.stdout, os.path.join(work, "console.log"))


def bench(work, kernel, initrd, display, settle, seconds):
    """The idle game measured by the machine's helper (bench/idlewatch.cpp,
    started by the init when handheld.idle is given): prints its figures
    as a table row, "| path | wake-ups/s | CPU % | quit ms | last line ms |",
    and the helper's other figures on stderr."""
    qemu, console = boot(work, kernel, initrd, display, f" handheld.idle={settle},{seconds}")
    figures = {}
    try:
        for key in ("wakeups_per_s", "quit_ms"):
            said = console.wait(rf"^idlewatch: (.*\b({key}|error)=.*)$", BOOT_LIMIT + settle + seconds)
            if not said:
                figures["error"] = "the helper said nothing in time"
                break
            figures.update(re.findall(r"(\w+)=(\S+)", said.group(1)))
            if "error" in figures:
                figures["error"] = said.group(1).split("error=", 1)[1]
                break
        figures["woke"] = ",".join(
            "%s:%s+%s" % m.groups() for line in list(console.lines) if line
            for m in [re.match(r"^idlewatch: thread=\d+ name=(\S+) voluntary=(\d+) involuntary=(\d+)", line)] if m)
        ended = console.wait(r"^machine: game status (\d+)", END_LIMIT)
        figures["status"] = ended.group(1) if ended else "none"
        qemu.wait(timeout=END_LIMIT)
    finally:
        if qemu.poll() is None:
            qemu.kill()
            qemu.wait()
    console.thread.join()
    if "error" in figures:
        print(f"FAIL: {figures['error']}", file=sys.stderr)
        return 1
    print(f"| OPK's static program on the OpenDingux framebuffer (/dev/fb0), {display.split('-')[1]}"
          f" | {float(figures['wakeups_per_s']):.1f} | {float(figures['cpu_percent']):.2f}"
          f" | {figures['quit_ms']} | {figures['goodbye_ms']} |", flush=True)
    print(f"  {display}: " + " ".join(f"{k}={v}" for k, v in sorted(figures.items())), file=sys.stderr)
    return 0


def main():
    if sys.argv[1:2] == ["--bench"]:
        work, kernel, initrd, display, settle, seconds = sys.argv[2:]
        return bench(work, kernel, initrd, display, float(settle), float(seconds))
    work, kernel, initrd, display, opening, won, *keys = sys.argv[1:]
    card = display.split("-")[0]
    qmppath = os.path.join(work, "qmp.sock")
    screen = os.path.join(work, "screen.ppm")
    qemu, console = boot(work, kernel, initrd, display)
    failures = []

    def keep(got):
        with open(screen, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % got[:2] + got[2])

    def screenshows(expected, what):
        if card != "bochs":
            return True
        wanted = readppm(expected)
        deadline = time.monotonic() + SCREEN_LIMIT
        while True:
            qmp.command("screendump", filename=screen)
            got = readppm(screen)
            if got == wanted:
                return True
            if time.monotonic() > deadline or qemu.poll() is not None:
                failures.append(f"the screen never showed {what} ({os.path.basename(expected)}); "
                                f"the last one, {got[0]}x{got[1]}, is in {screen}")
                return False
            time.sleep(0.2)  # the display has no event to wait for: look again

    def readback(expected, what):
        header = console.wait(r"^machine: framebuffer (\d+)x(\d+) (\d+) bits, lines of (\d+) bytes", END_LIMIT)
        if not header or not console.wait(r"^machine: framebuffer end", END_LIMIT):
            failures.append("the machine did not read the framebuffer back")
            return
        lines = console.lines[console.lines.index(header.string) + 1:]
        got = fromfb(header, lines[:lines.index("machine: framebuffer end")])
        keep(got)
        if got != readppm(expected):
            failures.append(f"the framebuffer did not hold {what} ({os.path.basename(expected)}); "
                            f"it is in {screen}")

    def press(key):
        qmp.command("send-key", keys=[{"type": "qcode", "data": key}])

    def play(keys):
        """Presses the keys in groups that each end with a move, and waits
        for the game to report each move ("Going to:N"): the game takes its
        keys in order, so the keys before the move have been taken too.
        The emulated PS/2 keyboard holds 16 bytes, and drops what a guest
        slowed by a busy host has not yet read; a handheld's buttons come
        one at a time."""
        group = []
        for key in keys:
            group.append(key)
            if key not in MOVES:
                continue
            with console.changed:
                here = len(console.lines)
            for each in group:
                press(each)
            if not console.wait(r"^game: Going to:\d+$", KEY_LIMIT, here):
                failures.append(f"the game did not take the keys {' '.join(group)}")
                return False
            group = []
        for each in group:
            press(each)
        return True

    try:
        qmp = Qmp(qmppath, 30)
        launched = console.wait(r"^machine: uid (\d+), terminal (\d+)", BOOT_LIMIT)
        if not launched or launched.group(1) == "0" or launched.group(2) != "0":
            failures.append("the game is not started as an unprivileged user with no terminal: "
                            + (launched.group(0) if launched else "the machine never said"))
        elif not console.wait(r"^game: Well I tried loadskin", BOOT_LIMIT):
            failures.append("the game never got past loading its skin")
        elif screenshows(opening, "the opening screen") and play(keys):
            if screenshows(won, "the game won"):
                press("ret")
                ended = console.wait(r"^machine: game status (\d+)", END_LIMIT)
                if not ended:
                    failures.append("the game did not end after Start")
                elif ended.group(1) != "0":
                    failures.append(f"the game ended with status {ended.group(1)} after Start, not 0")
                elif card != "bochs":
                    readback(won, "the game won")
        if not failures and not console.wait(r"^game: User pressed Start, exiting", 0):
            failures.append("the game ended without reading Start")
    except (OSError, ValueError, RuntimeError) as error:
        failures.append(f"the emulator cannot be driven: {error}")
    finally:
        if failures:
            qemu.kill()
        if qemu.poll() is None:
            try:
                qemu.wait(timeout=END_LIMIT)
            except subprocess.TimeoutExpired:
                qemu.kill()
                qemu.wait()
    console.thread.join()
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
