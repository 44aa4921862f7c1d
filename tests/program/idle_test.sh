#!/usr/bin/env bash
# An idle game must not spin: in setup mode and on a human's turn the game
# waits for the pad, using next to no processor time (at most 2 % of a core).
set -u
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cp "$NOUGHTS_SOURCE_DIR/quib.ttf" "$work/"
cp -r "$NOUGHTS_SOURCE_DIR/skins" "$work/"
cd "$work" || fail "no scratch directory"

# A display of our own, clear of any other test's.
display=$((100 + $$ % 800))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"

"$NOUGHTS_BIN" > out.txt 2>&1 &
game_pid=$!
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name "Noughts and Crosses" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no game window"
xdotool windowfocus --sync "$window" 2>/dev/null

# Processor time of the game, in clock ticks, user and system together.
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)

# Measures ten seconds of idling and checks it stays under 2 % of a core.
measure() {
  local before after used
  before=$(ticks)
  sleep 10
  after=$(ticks)
  used=$((after - before))
  echo "$1: $used ticks of $((10 * hz)) in 10 s"
  [ $((used * 100)) -le $((2 * 10 * hz)) ] || fail "$1 used $used ticks in 10 s"
}

sleep 1
measure "setup mode"
xdotool key a
sleep 1
measure "a human's turn"

xdotool key Return
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "User pressed Start, exiting" out.txt || fail "Start was not seen"
echo "PASS"
