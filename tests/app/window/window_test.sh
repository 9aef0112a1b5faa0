#!/usr/bin/env bash
# `eightworlds play` in a real window on a virtual display: the window opens,
# a click on a level button enters the level, a key reaches a script, and the
# close button ends the run with status 0 and the store flushed; a full-screen
# ad stays open until its close button is clicked.
#   window_test.sh EIGHTWORLDS CLOSE_WINDOW PROJECT
eightworlds=$1 close_window=$2 project=$3
source "$(dirname "$0")/lib.sh"

start_game "$project" --data-dir "$work/data"
wait_for "note: scene loaded: MainMenu (index 0)"
echo "window $window opened"
sleep 0.5  # let the new window settle before the first click

# World 1's first level button: canvas (220, 540) + half of 50x30, y from the bottom.
click_until 245 165 stderr "note: scene loaded: W1-L1 (index 2)"
echo "the level button entered W1-L1"

# Z in a level loads the next one and raises world 1's progress key.
xdotool mousemove --window "$window" 640 400 key z
wait_for "note: scene loaded: W1-L2 (index 3)"
echo "the key Z reached the level's script"

"$close_window" "$window" || fail "could not press the close button"
wait_game_end "after the close button"
stored=$("$eightworlds" prefs --data-dir "$work/data" --project "$project" get levelAt)
[ "$stored" = "3" ] || fail "levelAt is \"$stored\" after the close, expected 3"
echo "the close button ended the run with status 0; levelAt = 3 was stored"

# A full-screen ad stays open until the person clicks its close button.
start_game "$project" --scene BannerAds --data-dir "$work/data"
sleep 0.5
# Variant 1's LoadInterstitialAd and ShowInterstitialAd buttons (canvas y 630).
xdotool mousemove --window "$window" 440 90 click 1
wait_for_in stdout "info: Interstitial ad loaded with response"
xdotool mousemove --window "$window" 610 90 click 1
wait_for_in stdout "info: Interstitial ad full screen content opened."
sleep 1
grep -qF "full screen content closed" "$work/stdout" && fail "the ad closed by itself"
# The card's close button: canvas (1052, 576).
xdotool mousemove --window "$window" 1052 144 click 1
wait_for_in stdout "info: Interstitial ad full screen content closed."
echo "the interstitial stayed open until its close button was clicked"
xdotool key Escape
wait "$game" || fail "the ad run did not end with status 0 on Escape"
game=""
echo "PASS window"
