#!/usr/bin/env bash
# A session played in the window with --record replays exactly: a level
# entered by a click, the joystick dragged, the player saved, a key held,
# the scene changed by keys, the options' Music slider dragged;
# `eightworlds test` passes on the recording and its replay writes the
# session's log line for line and leaves the same store.
#   record_test.sh EIGHTWORLDS PROJECT
eightworlds=$1 project=$2
source "$(dirname "$0")/lib.sh"

recording=$work/recording/session.json
mkdir -p "$work/recording"
start_game "$project" --data-dir "$work/data" --record "$recording"
wait_for "note: scene loaded: MainMenu (index 0)"
sleep 0.5  # let the new window settle before the first click

# World 1's first level button.
click_until 245 165 stderr "note: scene loaded: W1-L1 (index 2)"
sleep 0.3
# The touch joystick: press, drag to the right, let go.
xdotool mousemove --window "$window" 300 500 mousedown 1
for x in 320 340 360 380; do xdotool mousemove --window "$window" $x 500; sleep 0.05; done
xdotool mouseup 1
# The Save button, then the Right arrow held for half a second.
xdotool mousemove --window "$window" 640 40 click 1
for _ in $(seq 50); do [ -f "$work/data/player.save" ] && break; sleep 0.1; done
[ -f "$work/data/player.save" ] || fail "the Save button wrote no save file"
xdotool keydown Right; sleep 0.5; xdotool keyup Right
xdotool key z
wait_for "note: scene loaded: W1-L2 (index 3)"
sleep 0.3
# Back to the menu (M), its options, and the Music slider dragged from its right end.
xdotool key m
wait_for "note: scene loaded: MainMenu (index 0)"
sleep 2  # a click in the scene's first frame would come before its scripts set it up
xdotool mousemove --window "$window" 1180 40 click 1
sleep 2  # a few frames, even on a busy machine, before the slider is pressed
xdotool mousemove --window "$window" 710 490 mousedown 1
for x in 680 650 620; do sleep 0.05; xdotool mousemove --window "$window" "$x" 490; done
xdotool mouseup 1
sleep 0.3
xdotool key Escape
wait_game_end "on Escape"
grep -qF "note: session recorded to $recording" "$work/stderr" || fail "no note that the session was recorded"
[ -f "$recording.files/player.save" ] && fail "a save file was copied though the data directory started empty"

"$eightworlds" test "$recording" >"$work/test" 2>&1 || { cat "$work/test"; fail "the recording does not replay"; }
grep -qF "PASS session" "$work/test" || { cat "$work/test"; fail "no PASS for the recording"; }
# The replay's log is the session's, line for line.
"$eightworlds" run --scenario "$recording" --data-dir "$work/replay-data" >"$work/replay" 2>"$work/replay-err" ||
  { cat "$work/replay-err"; fail "the replay failed"; }
diff <(grep -E '^(info|error): ' "$work/stdout") <(grep -E '^(info|error): ' "$work/replay") >"$work/diff" ||
  { cat "$work/diff"; fail "the replay's log differs from the session's"; }
music=$("$eightworlds" prefs --data-dir "$work/data" --project "$project" get Music)
replayed=$("$eightworlds" prefs --data-dir "$work/replay-data" --project "$project" get Music)
[ "$music" != "1" ] || fail "dragging the slider left Music at 1"
[ "$music" = "$replayed" ] || fail "Music is $music after the session, $replayed after its replay"
echo "the recording of $(grep -c '"digests"' "$recording") steps replays with the same $(grep -cE '^(info|error): ' "$work/stdout") log lines"
echo "PASS record"
