#!/usr/bin/env bash
# `eightworlds play --watch` in a real window on a virtual display: the scene
# loads again when its file is replaced; a file written slowly in two halves,
# truncated or deleted leaves the running scene with an error until it is
# fixed; the window never closes on its own and the run ends with status 0.
#   watch_test.sh EIGHTWORLDS CLOSE_WINDOW
eightworlds=$1 close_window=$2

source "$(dirname "$0")/lib.sh"

mkdir -p "$work/project"
cat >"$work/project/project.json" <<'JSON'
{"name": "watched", "scenes": ["scene.json"], "screen": [640, 360]}
JSON
scene() {
  printf '{"name": "Only", "objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": %s}]}, {"name": "%s"}]}\n' "$1" "$2"
}
scene "[0.1, 0.1, 0.2, 1]" First >"$work/project/scene.json"

window_name=watched start_game "$work/project/project.json" --watch --data-dir "$work/data"
loaded="note: scene loaded: Only (index 0)"
stays="error: the running scene stays as it was"

wait_for "$loaded" 1
sleep 1  # the watch starts just after the first load
# Waits for one more line holding $1 than there is now, after running "$2..."
# (a change may be read more than once: each count is taken just before it).
after() {
  local text=$1 now
  now=$(grep -cF "$text" "$work/stderr")
  shift
  "$@"
  wait_for "$text" $((now + 1))
}

# Replaced at once, as editors save.
scene "[0.2, 0.5, 0.2, 1]" Second >"$work/project/scene.tmp"
mv "$work/project/scene.tmp" "$work/project/scene.json"
wait_for "$loaded" 2
echo "a replaced scene loaded again"

# Written in two halves with a pause between: the first half is refused, never loaded.
scene "[0.5, 0.2, 0.2, 1]" Third >"$work/whole"
size=$(stat -c %s "$work/whole")
after "$stays" eval 'head -c $((size / 2)) "$work/whole" >"$work/project/scene.json"'
[ "$(grep -cF "$loaded" "$work/stderr")" -eq 2 ] || fail "half a file was loaded"
tail -c +$((size / 2 + 1)) "$work/whole" >>"$work/project/scene.json"
wait_for "$loaded" 3
echo "a scene written slowly loaded once whole"

# Truncated, then deleted: errors, the scene stays; restored: it loads.
after "$stays" eval ': >"$work/project/scene.json"'
rm "$work/project/scene.json"
wait_for "not found"
after "$loaded" eval 'scene "[0.2, 0.2, 0.5, 1]" Fourth >"$work/project/scene.json"'
echo "a truncated and a deleted scene left the running one until restored"

"$close_window" "$window" || fail "could not press the close button"
wait_game_end "on the close button"
echo "PASS watch"
