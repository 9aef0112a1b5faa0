#!/usr/bin/env bash
# `eightworlds play` in a real window on a virtual display: the window opens,
# a click on a level button enters the level, a key reaches a script, and the
# close button ends the run with status 0 and the store flushed; a full-screen
# ad stays open until its close button is clicked.
#   window_test.sh EIGHTWORLDS CLOSE_WINDOW PROJECT
set -uo pipefail
eightworlds=$1 close_window=$2 project=$3

. "$(dirname "$0")/virtual_display.sh"

: >"$work/stderr"
# The display libraries SDL loads keep a few allocations to the end and are
# unloaded before the leak check could name them; the same drawing code is
# leak-checked by the offscreen tests.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$eightworlds" play "$project" --data-dir "$work/data" >"$work/stdout" 2>"$work/stderr" &
game=$!

# Waits up to 20 s for a line on the game's standard error.
wait_for() {
  for _ in $(seq 200); do
    grep -qF "$1" "$work/stderr" && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended while waiting for \"$1\""
    sleep 0.1
  done
  fail "no \"$1\" on standard error"
}

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^eightworlds$' | head -n1)
[ -n "$window" ] || fail "no window named eightworlds appeared"
wait_for "note: scene loaded: MainMenu (index 0)"
echo "window $window opened"
sleep 0.5  # let the new window settle before the first click

# World 1's first level button: canvas (220, 540) + half of 50x30, y from the bottom.
# A window that has only just appeared may miss the first click: try again.
for try in 1 2 3; do
  xdotool mousemove --window "$window" 245 165 click 1
  for _ in $(seq 30); do grep -qF "note: scene loaded: W1-L1" "$work/stderr" && break 2; sleep 0.1; done
  echo "no level after click $try"
done
wait_for "note: scene loaded: W1-L1 (index 2)"
echo "the level button entered W1-L1"

# Z in a level loads the next one and raises world 1's progress key.
xdotool mousemove --window "$window" 640 400 key z
wait_for "note: scene loaded: W1-L2 (index 3)"
echo "the key Z reached the level's script"

"$close_window" "$window" || fail "could not press the close button"
for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "the game did not end on the close button"
wait "$game"
status=$?
game=""
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
stored=$("$eightworlds" prefs --data-dir "$work/data" --project "$project" get levelAt)
[ "$stored" = "3" ] || fail "levelAt is \"$stored\" after the close, expected 3"
echo "the close button ended the run with status 0; levelAt = 3 was stored"

# A full-screen ad stays open until the person clicks its close button.
: >"$work/stderr"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$eightworlds" play "$project" --scene BannerAds \
  --data-dir "$work/data" >"$work/stdout" 2>"$work/stderr" &
game=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^eightworlds$' | head -n1)
[ -n "$window" ] || fail "no window for the ad scene"
sleep 0.5
wait_out() {
  for _ in $(seq 200); do grep -qF "$1" "$work/stdout" && return 0; sleep 0.1; done
  fail "no \"$1\" on standard output"
}
# Variant 1's LoadInterstitialAd and ShowInterstitialAd buttons (canvas y 630).
xdotool mousemove --window "$window" 440 90 click 1
wait_out "info: Interstitial ad loaded with response"
xdotool mousemove --window "$window" 610 90 click 1
wait_out "info: Interstitial ad full screen content opened."
sleep 1
grep -qF "full screen content closed" "$work/stdout" && fail "the ad closed by itself"
# The card's close button: canvas (1052, 576).
xdotool mousemove --window "$window" 1052 144 click 1
wait_out "info: Interstitial ad full screen content closed."
echo "the interstitial stayed open until its close button was clicked"
xdotool key Escape
wait "$game" || fail "the ad run did not end with status 0 on Escape"
game=""
echo "PASS window"
