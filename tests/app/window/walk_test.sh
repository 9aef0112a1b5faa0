#!/usr/bin/env bash
# Walking in a real window on a virtual display: holding the Right arrow for
# one second walks the character of the test scene about the walk speed (3
# units) to the right, and holding it on stops the character at the wall
# (its face at x = 5.5, the capsule's radius 0.3). The position is read back
# from the save file that the scene's Save button writes.
#   walk_test.sh EIGHTWORLDS PROJECT
eightworlds=$1 project=$2
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/data"  # the save file goes here; the game makes no directory for it
# A quarter of the screen's pixels: frames stay short on a busy machine, where
# a frame over a quarter of a second would be cut short and walk less.
start_game "$project" --size 640x360 --data-dir "$work/data"
wait_for "note: scene loaded: Walk"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1  # the character settles on the floor

# The player's x as the Save button (canvas (20, 660), 160 x 40; half that in
# the window) writes it.
saved_x() {
  rm -f "$work/data/player.save"
  for try in 1 2 3; do
    xdotool mousemove --window "$window" 50 20 click 1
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
wait_game_end "on Escape"
echo "PASS walk"
