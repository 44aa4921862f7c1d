#!/usr/bin/env bash
# Draws the README's screenshots of the shipped skins again, with the skin
# tool's preview: docs/images/NAME.png is skin NAME's won game on the
# rising diagonal (its preview picture win-246.png).  Run it after changing
# a skin or the game's drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build > /dev/null
cmake --build build -j"$(nproc)" --target noughts-skin > /dev/null
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
mkdir -p docs/images
# The tool reads skins/ and quib.ttf from the working directory, as the
# game does; the repository's top holds both.
for skin in skins/*/; do
  name=$(basename "$skin")
  build/noughts-skin preview "$name" "$pictures/$name" > /dev/null
  cp "$pictures/$name/win-246.png" "docs/images/$name.png"
  echo "docs/images/$name.png"
done
