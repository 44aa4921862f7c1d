"""The idle port on the emulated ARM handheld (tools/device.sh), measured:
on each firmware the game is started as port_test.py starts it, and
bench/idlewatch.cpp, run beside it as root, counts its wake-ups and
processor time once its opening screen's repaints are over, then ends it
with SIGTERM and times the quit.  A benchmark, not a test: it fails only
when the handheld cannot be measured.

  python3 tests/device/idle_bench.py PORTDIR IDLEWATCH OUT

PORTDIR is the folder tools/port.sh lays the port out in, IDLEWATCH the
helper built for aarch64, OUT where the consoles go (printed when a
machine cannot be measured).  Prints a table row a firmware ("| path |
wake-ups/s | CPU % | quit ms | last line ms |"), and the helper's other
figures on stderr.  IDLE_SETTLE (seconds after the game's skin is
loaded, default 10) and IDLE_SECONDS (the count, default 20) change the
times; IDLE_CASES="bookworm:640x480 bullseye:640x480" (the default) the
machines.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import handheld  # noqa: E402
import port_test  # noqa: E402

CASES = ["bookworm:640x480", "bullseye:640x480"]
PATHS = {"bookworm": "port, SDL2 2.26 (Debian 12) on KMS/DRM through sdl12-compat",
         "bullseye": "port, SDL2 2.0.14 (Debian 11) on KMS/DRM through sdl12-compat"}
# The game's line once its skin is loaded, just before the opening screen.
MARKER = "Well I tried loadskin"
GOODBYE = "VEP quitting"                # its last line, after SDL_Quit
LOG = "/roms/ports/noughts/log.txt"     # the launch script's copy of the game's output
BOOT_SECS = 600


def runscript(settle, seconds):
    """The handheld's run: the helper, then the launch as port_test.py's."""
    return ("#!/bin/sh\n"
            "/device/idlewatch noughts.aarch64 %s '%s' %s %s '%s' &\n"
            "exec /device/launch\n" % (LOG, MARKER, settle, seconds, GOODBYE)).encode()


def measure(name, portdir, idlewatch, out, settle, seconds):
    """The figures of one machine: a dict of the helper's KEY=VALUE, or
    an "error" entry."""
    release, size = name.split(":")
    width, height = (int(v) for v in size.split("x"))
    files = port_test.portfiles(release, portdir, "/device/launch")
    with open(idlewatch, "rb") as f:
        files["/device/idlewatch"] = (f.read(), 0o755)
    files["/device/run"] = (runscript(settle, seconds), 0o755)
    device = handheld.Handheld(release, width, height, files, os.path.join(out, name.replace(":", "-")), smp=1)
    figures = {}
    try:
        for key in ("wakeups_per_s", "quit_ms"):
            got = device.waitline(r"^idlewatch: (.*\b(%s|error)=.*)$" % key,
                                  BOOT_SECS + float(settle) + float(seconds))
            if not got:
                figures["error"] = "the helper said nothing in time"
                break
            figures.update(re.findall(r"(\w+)=(\S+)", got[1].group(1)))
            if "error" in figures:
                figures["error"] = got[1].group(1).split("error=", 1)[1]
                break
        figures["woke"] = ",".join(
            "%s:%s+%s" % m.groups() for line in list(device.lines) if line
            for m in [re.match(r"^idlewatch: thread=\d+ name=(\S+) voluntary=(\d+) involuntary=(\d+)", line)] if m)
        ended = device.waitline(r"^device: game ended with status (\d+)$", 60)
        figures["status"] = ended[1].group(1) if ended else "none"
        device.wait(60)
    finally:
        device.close()
    return figures


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    portdir, idlewatch, out = sys.argv[1:]
    settle = os.environ.get("IDLE_SETTLE", "10")
    seconds = os.environ.get("IDLE_SECONDS", "20")
    failed = False
    # One machine at a time, one emulated processor: what the figures are
    # a share of.
    for name in os.environ.get("IDLE_CASES", "").split() or CASES:
        release = name.split(":")[0]
        figures = measure(name, portdir, idlewatch, out, settle, seconds)
        if "error" in figures:
            with open(os.path.join(out, name.replace(":", "-"), "console.log")) as f:
                sys.stderr.write("--- %s: the handheld's console\n%s" % (name, f.read()))
            print("FAIL: %s: %s" % (name, figures["error"]), file=sys.stderr)
            failed = True
            continue
        print("| %s, %s | %.1f | %.2f | %s | %s |" % (
            PATHS.get(release, release), name.split(":")[1], float(figures["wakeups_per_s"]),
            float(figures["cpu_percent"]), figures["quit_ms"], figures["goodbye_ms"]), flush=True)
        print("  %s: %s" % (name, " ".join("%s=%s" % kv for kv in sorted(figures.items()))), file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
