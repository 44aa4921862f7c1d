#!/usr/bin/env bash
# Peak resident memory and load time of the default skin and of the largest
# skin the game takes in each format it reads, on classic SDL 1.2 and on
# sdl12-compat, with SDL's dummy video driver (so that the figures are the
# game's own, not a GL driver's).  Prints a Markdown table.
#
#   bash bench/skinmemory.sh
#
# Each large skin is the default skin with its background replaced by a
# picture of noise as large as the skin budget leaves room for (2048 wide),
# so that no format can compress it away.  "game" is the real program
# started with the skin and ended with SIGTERM once its opening screen is
# up; "load" and "R" are the game's loader timed in bench/skinswitch_bench
# (R: from the default skin to this one, both held while it loads).
# Needs python3 and ImageMagick (JPEG); builds into build-bench.  SMALL=1
# measures the original handheld's smaller budget instead (1024 wide), built
# natively into build-bench-small.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-bench
width=2048
small=OFF
if [ -n "${SMALL:-}" ]; then
    build=$root/build-bench-small
    width=1024
    small=ON
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
compat=${NOUGHTS_COMPAT_LIBDIR:-/usr/lib/$(gcc -print-multiarch)/sdl12-compat}
cmake -S . -B "$build" -DNOUGHTS_BENCH=ON -DNOUGHTS_TESTS=OFF -DNOUGHTS_SMALL_MEMORY=$small >/dev/null
cmake --build "$build" -j"${JOBS:-3}" --target noughts noughts-skin skinswitch_bench >/dev/null

work=$(mktemp -d /tmp/noughts-skinmemory.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$root/fonts/quib.ttf" "$work/"
cp -r "$root/skins" "$work/"
cd "$work"

# The rows a background as wide as the game takes may have beside the
# default skin's other images.
others=$("$build/noughts-skin" check default | sed -n 's/.*memory: images of \([0-9]*\) pixels.*/\1/p')
budget=$("$build/noughts-skin" check default | sed -n 's/.*a skin may have \([0-9]*\) pixels.*/\1/p')
rows=$(( (budget - others + 320 * 240) / width ))

python3 - "$root/tools" "$rows" "$width" <<'PY'
import os, random, struct, sys
sys.path.insert(0, sys.argv[1])
import skinformat as f
w, h = int(sys.argv[3]), int(sys.argv[2])
rng = random.Random(1)
def noise(colours):
    palette = [bytes(rng.randrange(256) for _ in range(3)) for _ in range(colours)]
    if colours == 256:
        return b"".join(palette[i] for i in os.urandom(w * h))
    return b"".join(palette[rng.randrange(colours)] for _ in range(w * h))
full = os.urandom(w * h * 3)
def skin(name, data):
    os.makedirs("big-" + name, exist_ok=True)
    with open("big-%s/bg.img" % name, "wb") as out:
        out.write(data)
skin("png", f.png(w, h, full))
skin("tga", f.tga(w, h, full))
skin("pnm", f.pnm(w, h, full))
skin("pcx", f.pcx(w, h, full))
skin("gif", f.gif(w, h, noise(256)))
skin("xpm", f.xpm(w, h, noise(65536)))
bmp = b"BM" + struct.pack("<IHHI", 54 + len(full), 0, 0, 54)
bmp += struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 24, 0, len(full), 2835, 2835, 0, 0)
skin("bmp", bmp + full)
PY
convert big-png/bg.img -quality 92 JPEG:big-jpeg.jpg
convert big-png/bg.img -quality 92 -interlace Plane JPEG:big-progressive.jpg
# A CMYK progressive JPEG has 18 scans: the scan budget takes it up to
# 2048x640 (1024x320).
convert big-png/bg.img -crop "${width}x$((width * 5 / 16))+0+0" -quality 92 -interlace Plane -colorspace CMYK JPEG:big-cmyk.jpg
for j in jpeg progressive cmyk; do mkdir -p "big-$j" && mv "big-$j.jpg" "big-$j/bg.img"; done
skinlist=(default)
for dir in big-*; do
    cp -r skins/default/. "skins/$dir/"
    mv "$dir/bg.img" "skins/$dir/"
    rmdir "$dir"
    sed -i 's/^a\([^=]*\)=.*/a\1=bg.img/' "skins/$dir/config.txt"
    skinlist+=("$dir")
done

# gamepeak SKIN: the game's peak resident memory in kB with SKIN loaded.
gamepeak() {
    local out=$work/game.out
    /usr/bin/time -f "%M" -o "$work/time.out" "$build/noughts" "$1" >"$out" 2>&1 &
    local timer=$! pid=
    until grep -q -x "Well I tried loadskin" "$out" 2>/dev/null; do
        kill -0 "$timer" 2>/dev/null || break
        sleep 0.02
    done
    pid=$(pgrep -P "$timer" | head -n1)
    [ -n "$pid" ] && kill -TERM "$pid"
    wait "$timer" || true
    grep -q "Failed to Load skin" "$out" && echo "refused" && return
    tail -n1 "$work/time.out"
}

row() {  # RUNTIME-ENV SKIN
    local skin=$1 peak load switch size
    size=$(du -k "skins/$skin/bg.img" 2>/dev/null | cut -f1 || echo 0)
    peak=$(gamepeak "$skin")
    load=$("$build/bench/skinswitch_bench" "$skin" | sed -n 's/load_ms=\([0-9]*\).*/\1/p' || true)
    switch=$("$build/bench/skinswitch_bench" default "$skin" | sed -n 's/.*switch_ms=\([0-9]*\) peak_kb=\([0-9]*\).*/\1 ms, \2/p' || true)
    printf '| %s | %s | %s | %s | %s |\n' "$skin" "$((size / 1024)) MB" "$((${peak//refused/0} / 1024)) MB" "$load ms" \
        "$(awk -v s="$switch" 'BEGIN { split(s, a, ", "); printf "%s, %d MB", a[1], a[2] / 1024 }')"
}

for runtime in classic sdl12-compat; do
    echo
    echo "$runtime:"
    echo
    echo "| skin | background file | game peak RSS | load | R from default: time, peak RSS |"
    echo "|---|---|---|---|---|"
    for skin in "${skinlist[@]}"; do
        if [ "$runtime" = classic ]; then
            row "$skin"
        else
            LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" row "$skin"
        fi
    done
    # R from one large skin to another holds both: the largest PNG skin
    # beside each of the two JPEG skins that take the most.
    echo
    for to in big-progressive big-cmyk; do
        if [ "$runtime" = classic ]; then
            echo "R from big-png to $to: $("$build/bench/skinswitch_bench" big-png "$to")"
        else
            echo "R from big-png to $to: $(LD_LIBRARY_PATH="$compat" "$build/bench/skinswitch_bench" big-png "$to")"
        fi
    done
done
