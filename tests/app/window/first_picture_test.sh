#!/usr/bin/env bash
# The first picture of a newly loaded scene shows it after its scripts'
# first frame: the covered scene's cover (red, hidden by its script on the
# first frame) is never on screen, from the load on, in pictures of the
# window taken as fast as they can be.
#   first_picture_test.sh EIGHTWORLDS PROJECT
eightworlds=$1 project=$2
source "$(dirname "$0")/lib.sh"
for tool in xwd xwdtopnm; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done

# A window of the whole screen at the top quality level: each frame takes long
# enough that a picture drawn before the first frame would stay on screen.
window_name=first-picture start_game "$project" --size 1280x720 --data-dir "$work/data"
wait_for "note: scene loaded: Start (index 0)"
# The middle pixel of the window as "R G B", read from the screen (the
# window's own picture is not kept apart from it).
eval "$(xdotool getwindowgeometry --shell "$window")"
middle() { xwd -silent -root | xwdtopnm 2>/dev/null | python3 -c '
import sys
x, y = int(sys.argv[1]), int(sys.argv[2])
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum, each after white space
    while data[at:at + 1].isspace(): at += 1
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
size = 2 if int(fields[3]) > 255 else 1  # bytes a sample, the high one first
p = at + 1 + 3 * size * (y * int(fields[1]) + x)
print(*data[p:p + 3 * size:size])' $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); }
for _ in $(seq 50); do [ "$(middle)" = "0 0 255" ] && break; sleep 0.2; done
[ "$(middle)" = "0 0 255" ] || fail "the start scene is not on screen (middle pixel $(middle))"

xdotool key z
shots=0 red=0
for _ in $(seq 40); do
  colour=$(middle)
  shots=$((shots + 1))
  [ "$colour" = "255 0 0" ] && red=$((red + 1))
  grep -qF "note: scene loaded: Covered" "$work/stderr" && [ "$colour" = "0 0 0" ] && [ "$shots" -ge 20 ] && break
done
grep -qF "note: scene loaded: Covered (index 1)" "$work/stderr" || fail "the key did not load the covered scene"
[ "$red" -eq 0 ] && echo "no picture of $shots showed the cover its script hides on the first frame" ||
  fail "$red pictures of $shots showed the covered scene before its first frame"
[ "$(middle)" = "0 0 0" ] || fail "the covered scene is not on screen (middle pixel $(middle))"
xdotool key Escape
wait_game_end "on Escape"
echo "PASS first picture"
