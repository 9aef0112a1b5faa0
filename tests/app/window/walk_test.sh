#!/usr/bin/env bash
# Walking in a real window on a virtual display: holding the Right arrow for
# one second walks the character of the test scene about the walk speed (3
# units) to the right, and holding it on stops the character at the wall
# (its face at x = 5.5, the capsule's radius 0.3). The position is read back
# from the save file that the scene's Save button writes.
#   walk_test.sh EIGHTWORLDS PROJECT
set -uo pipefail
eightworlds=$1 project=$2

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- standard error of the game:"; cat "$work/stderr"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

: >"$work/stderr"
mkdir -p "$work/data"  # the save file goes here; the game makes no directory for it
# As in window_test.sh: the display libraries keep a few allocations to the end.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$eightworlds" play "$project" --data-dir "$work/data" \
  >"$work/stdout" 2>"$work/stderr" &
game=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^eightworlds$' | head -n1)
[ -n "$window" ] || fail "no window named eightworlds appeared"
for _ in $(seq 200); do grep -qF "note: scene loaded: Walk" "$work/stderr" && break; sleep 0.1; done
grep -qF "note: scene loaded: Walk" "$work/stderr" || fail "the walk scene did not load"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1  # the character settles on the floor

# The player's x as the Save button (canvas (20, 660), 160 x 40) writes it.
saved_x() {
  rm -f "$work/data/player.save"
  for try in 1 2 3; do
    xdotool mousemove --window "$window" 100 40 click 1
    for _ in $(seq 30); do [ -s "$work/data/player.save" ] && break 2; sleep 0.1; done
  done
  [ -s "$work/data/player.save" ] || fail "the Save button wrote no save file"
  "$eightworlds" save show "$work/data/player.save" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["player"]["position"][0])'
}
within() { python3 -c "import sys; sys.exit(0 if $2 <= $1 <= $3 else 1)"; }

start=$(saved_x)
within "$start" -0.05 0.05 || fail "the character starts at x = $start, expected 0"
xdotool keydown --window "$window" Right
sleep 1
xdotool keyup --window "$window" Right
sleep 0.5  # comes to a stop
walked=$(saved_x)
echo "one second of the Right arrow: x = $walked"
within "$walked" 2.2 3.8 || fail "one second of walking reached x = $walked, expected about 3"

xdotool keydown --window "$window" Right
sleep 2.5
xdotool keyup --window "$window" Right
sleep 0.5
stopped=$(saved_x)
echo "walking on into the wall: x = $stopped"
within "$stopped" 5.0 5.25 || fail "walking into the wall ended at x = $stopped, expected the face at 5.2"

xdotool key --window "$window" Escape
wait "$game" || fail "the run did not end with status 0 on Escape"
game=""
echo "PASS walk"
