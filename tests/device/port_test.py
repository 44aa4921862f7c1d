"""The port on the emulated ARM handheld (tools/device.sh), drawn through
KMS/DRM, its keys from a virtio keyboard, started as the launch script
starts it, as an unprivileged user with no terminal.  At each screen size:
the opening screen is the preview's opening picture scaled as sdl12-compat
scales it, keys play a game to the preview's won game, R changes the skin,
Start ends it with status 0.

  python3 tests/device/port_test.py PORTDIR PICTURES OUT

PORTDIR is the folder tools/port.sh lays the port out in, PICTURES the skin
tool's preview of the default skin (opening.png, win-012.png), OUT where the
consoles and screendumps go.  DEVICE_CASES="bookworm:640x480 ..." runs only
those.
"""

import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import handheld  # noqa: E402

ROOT = handheld.ROOT
# release:screen.  On each SDL2 a whole scale and a fractional one: on the
# newer 1280x720 (3x) and both fractional sizes, on the oldest firmware's
# 640x480 (2x) and 720x720.  Left out for time, and run with DEVICE_CASES:
# the newer SDL2's 640x480, whose whole scale the two others show, and the
# oldest's 480x320 and 1280x720.
CASES = ["bookworm:480x320", "bookworm:720x720", "bookworm:1280x720",
         "bullseye:640x480", "bullseye:720x720"]
BOOT_SECS = 900     # from power on to the game's skin loaded
SHOW_SECS = 600     # from a key to the picture it leads to


def startscript(env):
    """What the handheld runs: the port's launch script as its launcher
    would start it, finding the stand-in control.txt where it looks for
    PortMaster's, as the user "player" with no terminal.  The stand-in
    starts the game through /device/status, which puts the game's own exit
    status on the console."""
    return ("#!/bin/sh\n"
            "set -o pipefail\n"
            "mkdir -p /home/player/.local/share\n"
            "ln -s /device/control /home/player/.local/share/PortMaster\n"
            "chown -R player:player /roms /home/player\n"
            "su -s /bin/sh player -c 'cd /roms/ports && HOME=/home/player STUB_DIRECTORY=/roms"
            " STUB_LOG=/tmp/calls.log STUB_EMULATOR=/device/status %s"
            " exec setsid bash \"./Noughts and Crosses.sh\"' </dev/null 2>&1 | cat\n"
            "echo \"device: launch script ended with status $?\"\n" % env).encode()


STATUS = b"""#!/bin/sh
"$@"
status=$?
echo "device: game ended with status $status"
exit $status
"""


def portfiles(release, portdir, run):
    """The files that make the handheld run the port in portdir as its
    launcher would, on release's firmware: run (a guest path) is the
    script that starts it."""
    env = "SDL_AUDIODRIVER=dummy"
    files = {"/device/control": os.path.join(ROOT, "tests/port/stub-portmaster"),
             "/roms/ports": portdir}
    if release == "bullseye":
        # The emulator's screen takes XRGB8888 only; SDL2 2.0.14 makes
        # ARGB8888 framebuffers, which a handheld's display takes.
        with open(os.path.join(ROOT, "build-device", "xrgb.so"), "rb") as f:
            files["/device/xrgb.so"] = (f.read(), 0o755)
        env += " LD_PRELOAD=/device/xrgb.so"
    files[run] = (startscript(env), 0o755)
    files["/device/status"] = (STATUS, 0o755)
    return files


def picture(path):
    """A PNG picture as (width, height, rgb bytes)."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, stdout=subprocess.PIPE).stdout
    return handheld.parseppm(data, path)


def mismatches(screen, source, tolerance=8):
    """How many of the screen's pixels differ from the source picture scaled
    whole into it as sdl12-compat does: the largest scale that fits, aspect
    kept, centred on black.  A pixel may take the colour of any source pixel
    its footprint touches (nearest-neighbour rounding at a fractional
    scale); at a whole scale only that of the one it covers."""
    w, h, px = screen
    sw, sh, spx = source
    scale = min(w / sw, h / sh)
    vw, vh = int(sw * scale), int(sh * scale)
    vx, vy = (w - vw) // 2, (h - vh) // 2
    whole = scale == int(scale)

    def spans(n, vn, sn, v0):
        out = []
        for i in range(n):
            if i < v0 - 1 or i > v0 + vn:
                out.append(None)            # border: black
                continue
            if whole:
                c = (i - v0) * sn // vn
                out.append([c] if 0 <= c < sn else None)
                continue
            lo = int((i - v0 - 0.5) * sn / vn)
            hi = int((i - v0 + 1.5) * sn / vn)
            cands = [c for c in range(lo, hi + 1) if 0 <= c < sn]
            if i < v0 or i >= v0 + vn:
                cands.append(-1)            # the edge may be border
            out.append(cands or None)
        return out
    cols, rows = spans(w, vw, sw, vx), spans(h, vh, sh, vy)
    bad = 0
    for y in range(h):
        rc = rows[y]
        base = y * w * 3
        for x in range(w):
            p = px[base + 3 * x:base + 3 * x + 3]
            cc = cols[x]
            if rc is None or cc is None:
                ok = max(p) <= tolerance
            else:
                ok = False
                for r in rc:
                    for c in cc:
                        if r < 0 or c < 0:
                            q = b"\0\0\0"
                        else:
                            i = (r * sw + c) * 3
                            q = spx[i:i + 3]
                        if abs(p[0] - q[0]) <= tolerance and abs(p[1] - q[1]) <= tolerance \
                                and abs(p[2] - q[2]) <= tolerance:
                            ok = True
                            break
                    if ok:
                        break
            if not ok:
                bad += 1
    return bad


def presses():
    """The keys of the preview's won game along the top row: A starts, the
    first side takes 0, 1 and 2, the second 3 and 4, each square reached as
    the preview reaches it (right, then down, wrapping) from the middle."""
    keys, cursor = ["a"], 4
    for square in (0, 3, 1, 4, 2):
        while cursor % 3 != square % 3:
            keys.append("right")
            cursor = cursor // 3 * 3 + (cursor % 3 + 1) % 3
        while cursor // 3 != square // 3:
            keys.append("down")
            cursor = (cursor // 3 + 1) % 3 * 3 + cursor % 3
        keys.append("b")
    return keys


class Case:
    def __init__(self, name, portdir, pictures, out):
        self.release, size = name.split(":")
        self.width, self.height = (int(v) for v in size.split("x"))
        self.name = "%s-%s" % (self.release, size)
        self.work = os.path.join(out, self.name)
        self.portdir, self.pictures = portdir, pictures
        self.failures = []

    def fail(self, what):
        self.failures.append("%s: %s" % (self.name, what))

    def waitpicture(self, device, source, what):
        """Takes screendumps until one shows source scaled; false, with the
        last screendump kept, when none does in time."""
        end = time.monotonic() + SHOW_SECS
        shot = os.path.join(self.work, "screen.ppm")
        while True:
            screen = device.screen(shot)
            bad = mismatches(screen, source)
            if bad <= screen[0] * screen[1] // 500:
                subprocess.run(["convert", shot, os.path.join(self.work, what.replace(" ", "-") + ".png")])
                return screen
            if time.monotonic() > end or device.proc.poll() is not None:
                keep = os.path.join(self.work, "failed-%s.png" % what.replace(" ", "-"))
                subprocess.run(["convert", shot, keep])
                self.fail("%s: the screen is not the preview's picture (%d pixels differ); see %s"
                          % (what, bad, keep))
                return None

    def run(self):
        opening = picture(os.path.join(self.pictures, "opening.png"))
        won = picture(os.path.join(self.pictures, "win-012.png"))
        files = portfiles(self.release, self.portdir, "/device/run")
        device = handheld.Handheld(self.release, self.width, self.height, files, self.work, smp=1)
        try:
            self.play(device, opening, won)
        finally:
            device.close()
        if self.failures:
            with open(os.path.join(self.work, "console.log")) as f:
                sys.stderr.write("--- %s: the handheld's console\n%s" % (self.name, f.read()))

    def press(self, device, key):
        """Presses key, then Select, and waits for the game to report
        Select: the game takes its events in order, so key has been handled
        by then.  QEMU drops keys sent faster than the guest takes them."""
        here = len(device.lines)
        device.key(key)
        device.key("backspace")
        if device.waitline(r"^The 9 key was pressed!$", SHOW_SECS, here):
            return True
        self.fail("the game did not take the key %s" % key)
        return False

    def play(self, device, opening, won):
        if not device.waitline(r"^Well I tried loadskin$", BOOT_SECS):
            self.fail("the game never loaded its skin")
            return
        if not self.waitpicture(device, opening, "opening screen"):
            return
        here = len(device.lines)
        for key in presses():
            if not self.press(device, key):
                return
        if not self.waitpicture(device, won, "won game"):
            return
        if device.waitline(r"^Somehow managed to pick a used square!$", 0, here):
            self.fail("a move went to a used square")
        here = len(device.lines)
        device.key("r")
        if not device.waitline(r"^Trying to open font:skins/chalk/", SHOW_SECS, here):
            self.fail("R did not load the chalk skin")
        device.key("ret")
        end = device.waitline(r"^device: game ended with status (\d+)$", SHOW_SECS, here)
        if not end:
            self.fail("the game did not end after Start")
        elif end[1].group(1) != "0":
            self.fail("the game ended with status %s after Start" % end[1].group(1))
        if device.waitline(r"Segmentation fault|Aborted|malloc|double free", 0, here):
            self.fail("the game crashed as it ended")
        if device.wait(300) is None:
            self.fail("the handheld did not power off")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    portdir, pictures, out = sys.argv[1:]
    names = os.environ.get("DEVICE_CASES", "").split() or CASES
    cases = [Case(name, portdir, pictures, out) for name in names]
    # Two handhelds at a time, one emulated processor each: the two cores
    # of a CI machine.
    pending = list(cases)
    lock = threading.Lock()

    def worker():
        while True:
            with lock:
                if not pending:
                    return
                case = pending.pop(0)
            try:
                case.run()
            except Exception as e:  # a broken emulator is a failure, not a crash of the test
                case.fail("%s: %s" % (type(e).__name__, e))
            print("%s: %s" % (case.name, "FAIL" if case.failures else "ok"), flush=True)
    threads = [threading.Thread(target=worker) for _ in range(int(os.environ.get("DEVICE_PARALLEL", "2")))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    failures = [f for c in cases for f in c.failures]
    for f in failures:
        print("FAIL: " + f, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
