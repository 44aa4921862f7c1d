#!/usr/bin/env bash
# The colour names the game knows are X.Org's list as tools/colournames.py
# writes it: src/render/colournames.cpp is that script's output, byte for
# byte, so that the table can be made again and checked.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
list=/usr/share/X11/rgb.txt
if [ ! -r "$list" ]; then
    echo "SKIP: no $list (bash tools/deps.sh --test installs x11-common)"
    exit 77
fi
if ! python3 "$root/tools/colournames.py" "$list" | cmp -s - "$root/src/render/colournames.cpp"; then
    echo "FAIL: src/render/colournames.cpp is not what tools/colournames.py writes from $list;" \
        "run: python3 tools/colournames.py > src/render/colournames.cpp" >&2
    exit 1
fi
echo "PASS: the colour name table is tools/colournames.py's output"
