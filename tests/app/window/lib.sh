# Shared by the window tests: a virtual display, the game on it, and waits
# for what the game writes. Source it after setting `eightworlds`.
set -uo pipefail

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
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- standard output of the game:"; cat "$work/stdout" 2>/dev/null
  echo "--- standard error of the game:"; cat "$work/stderr"
  exit 1
}

# A free display: Xvfb writes the number it took.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
: >"$work/stderr"

# Starts `eightworlds play ARGS...` in the background and waits for its
# window (titled $window_name, by default eightworlds), which it leaves in
# $window. The display libraries SDL loads keep
# a few allocations to the end and are unloaded before the leak check could
# name them; the same drawing code is leak-checked by the offscreen tests.
start_game() {
  : >"$work/stdout"
  : >"$work/stderr"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$eightworlds" play "$@" >"$work/stdout" 2>"$work/stderr" &
  game=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${window_name:-eightworlds}\$" | head -n1)
  [ -n "$window" ] || fail "no window named ${window_name:-eightworlds} appeared"
}

# Waits up to 20 s until a line holding TEXT is on the game's FILE (stdout
# or stderr) TIMES times (default once): wait_for_in FILE TEXT [TIMES].
wait_for_in() {
  for _ in $(seq 200); do
    [ "$(grep -cF "$2" "$work/$1")" -ge "${3:-1}" ] && return 0
    kill -0 "$game" 2>/dev/null || fail "the game ended while waiting for \"$2\""
    sleep 0.1
  done
  fail "no \"$2\" (${3:-1} times) on the game's $1"
}
wait_for() { wait_for_in stderr "$@"; }

# Clicks at window pixels (x, y from the top) until a line holding TEXT is on
# the game's FILE (a window that has only just appeared may miss the first
# click): click_until X Y FILE TEXT.
click_until() {
  for _ in 1 2 3; do
    xdotool mousemove --window "$window" "$1" "$2" click 1
    for _ in $(seq 30); do grep -qF "$4" "$work/$3" && return 0; sleep 0.1; done
  done
  fail "no \"$4\" on $3 after clicking at $1,$2"
}

# Waits for the game to end by itself and checks its status.
wait_game_end() {
  for _ in $(seq 100); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game" 2>/dev/null && fail "the game did not end: $1"
  wait "$game"
  local status=$?
  game=""
  [ "$status" -eq 0 ] || fail "exit status $status: $1"
}
