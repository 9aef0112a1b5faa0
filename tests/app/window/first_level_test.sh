#!/usr/bin/env bash
# A first level played in a real window on a virtual display: from the main
# menu a click on world 1's first level, then the Up arrow held until the goal
# straight ahead loads the next level; the raised progress key is read back
# from the store.
#   first_level_test.sh EIGHTWORLDS PROJECT
eightworlds=$1 project=$2
source "$(dirname "$0")/lib.sh"

start_game "$project" --data-dir "$work/data"
wait_for "note: scene loaded: MainMenu (index 0)"
sleep 0.5  # let the new window settle before the first click

# World 1's first level button: canvas (220, 540) + half of 50x30, y from the bottom.
click_until 245 165 stderr "note: scene loaded: W1-L1 (index 2)"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5  # the character settles on the floor

xdotool keydown --window "$window" Up
for _ in $(seq 300); do grep -qF "note: scene loaded: W1-L2 (index 3)" "$work/stderr" && break; sleep 0.1; done
xdotool keyup --window "$window" Up
grep -qF "note: scene loaded: W1-L2 (index 3)" "$work/stderr" || fail "holding Up in W1-L1 did not reach its goal"
echo "holding Up walked into the goal of W1-L1"

xdotool key --window "$window" Escape
wait_game_end "after Escape"
stored=$("$eightworlds" prefs --data-dir "$work/data" --project "$project" get levelAt)
[ "$stored" = "3" ] || fail "levelAt is \"$stored\" after the goal, expected 3"
echo "the goal raised levelAt to 3"
