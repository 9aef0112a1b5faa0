#!/usr/bin/env bash
# Widgets under a real mouse in `eightworlds play` on a virtual display:
# dragging the options scene's Music slider changes the stored "Music" value,
# and a click on a shown banner is the banner's, not the button's beneath it.
#   widgets_test.sh EIGHTWORLDS CLOSE_WINDOW PROJECT BANNER_PROJECT
eightworlds=$1 close_window=$2 project=$3 banner_project=$4

source "$(dirname "$0")/lib.sh"

# Plays `$2...` in a window named `$1`; sets $game and $window.
play() {
  window_name=$1
  shift
  start_game "$@"
  sleep 0.5  # let the new window settle before the first click
}
quit() {
  "$close_window" "$window" || fail "could not press the close button"
  wait_game_end "on the close button"
}

# The main menu's Options button: canvas (1100, 660) + half of 160x40; y from the top.
play eightworlds "$project" --data-dir "$work/data"
wait_for "note: scene loaded: MainMenu (index 0)"
# Opening the options logs nothing and opening them again changes nothing: click twice.
for _ in 1 2; do xdotool mousemove --window "$window" 1180 40 click 1; sleep 0.3; done
# The Music slider: canvas x 420 to 720, y 220 to 240; the handle (20 pixels)
# starts at the stored volume, 1 when nothing is stored: its centre at x 710.
xdotool mousemove --window "$window" 710 490 mousedown 1
for x in 690 660 630 600 570; do sleep 0.05; xdotool mousemove --window "$window" "$x" 490; done
sleep 0.1
xdotool mouseup 1
sleep 0.5
quit
music=$("$eightworlds" prefs --data-dir "$work/data" --project "$project" get Music)
# The handle's centre at 570 of its travel from 430 to 710: half way.
[ "$music" = "0.5" ] || fail "Music is \"$music\" after dragging the slider half way, expected 0.5"
echo "dragging the Music slider stored Music = $music"

# A banner shows over the bottom edge, where a button lies beneath it.
play banner-beneath "$banner_project" --data-dir "$work/data2"
click_until 100 90 stdout "info: Banner view loaded an ad"
click_until 640 683 stdout "info: Banner view was clicked."
sleep 0.5
grep -qF "info: Loading the interstitial ad." "$work/stdout" && fail "the click on the banner pressed the button beneath it"
echo "a click on the banner was the banner's"
# Without the banner the same click presses the button.
click_until 270 90 stdout "info: Destroying banner Ad"
click_until 640 683 stdout "info: Loading the interstitial ad."
echo "with the banner gone the button beneath takes the click"
quit
echo "PASS widgets"
