#!/usr/bin/env bash
# The game's window as a window manager sees it, on a virtual display of its own with openbox:
# its class matches the desktop file, it carries the game's icon, and the manager keeps it at
# or above its minimum size when asked for less. Then fullscreen, with the manager and on the
# bare display without one (as kiosks run): the window covers the whole display, and F11 gives
# it back its own size and takes it to fullscreen again.
#   window_manager_test.sh GAME DESKTOP_FILE
set -euo pipefail
game=$1 desktop_file=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits (up to a minute, for a loaded machine) until the command succeeds.
wait_for() { for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

# A display of its own: Xvfb picks a free number itself and writes it once it is ready, so
# displays started side by side by other tests can never collide.
scratch=$(mktemp -d)
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/display" 2>/dev/null & xvfb=$!
pids=$xvfb
trap 'kill $pids 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
wait_for test -s "$scratch/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"

openbox --sm-disable >/dev/null 2>&1 & wm=$!
pids="$wm $xvfb"
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ -n "$class" ] || fail "no StartupWMClass in $desktop_file"
SDL_AUDIODRIVER=dummy "$game" & game_pid=$!
pids="$game_pid $wm $xvfb"
pattern="^${class//./\\.}\$"
wait_for sh -c "xdotool search --classname '$pattern' | grep -q ." || fail "no window of class $class"
wid=$(xdotool search --classname "$pattern" | sed -n 1p)

wm_class=$(xprop -id "$wid" WM_CLASS)
[ "$wm_class" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ] || fail "window class: $wm_class"

# Not `head`: with pipefail, xprop writing on into a closed pipe would fail the test.
icon=$(xprop -id "$wid" _NET_WM_ICON | sed -n 1,2p)
echo "$icon" | grep -q "Icon (64 x 64)" || fail "no 64 x 64 _NET_WM_ICON: $icon"

hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
echo "$hints" | grep -q "program specified minimum size: 240 by 400" || fail "minimum size hint: $hints"

# Asked for 100 x 100, the manager holds the window at its minimum.
size() { xwininfo -id "$wid" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
before=$(size)
xdotool windowsize "$wid" 100 100
wait_for sh -c "[ \"\$(xwininfo -id $wid | awk '/Width:/{w=\$2} /Height:/{h=\$2} END{print w \"x\" h}')\" != '$before' ]" ||
  fail "the window stayed $before after a resize request"
after=$(size)
[ "$after" = "240x400" ] || fail "asked for 100x100, the window is $after (was $before)"

echo "window $wid: class $class, icon 64 x 64, minimum 240 x 400 held (was $before, now $after)"
kill "$game_pid"; wait "$game_pid" 2>/dev/null || true

# The game's window now (making its renderer may have replaced the first one) and its geometry.
game_window() { timeout 5 xdotool search --classname "$pattern" 2>/dev/null | tail -1; }
geometry() {
  timeout 5 xwininfo -id "$(game_window)" 2>/dev/null |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}'
}
# Waits until the window's geometry matches the pattern (a shell glob).
wait_geometry() { for _ in $(seq 600); do case $(geometry) in $1) return 0 ;; esac; sleep 0.1; done; return 1; }
display=1280x1024+0+0
fullscreen_check() {
  HOME=$scratch SDL_AUDIODRIVER=dummy "$game" --fullscreen & fs_pid=$!
  pids="$fs_pid $pids"
  wait_for sh -c "xdotool search --classname '$pattern' | grep -q ." || fail "$1: no window of class $class"
  wait_geometry "$display" || fail "$1: the fullscreen window is $(geometry), not the display's $display"
  xdotool key --window "$(game_window)" F11
  wait_geometry "[1-9][0-9][0-9]x[1-9][0-9][0-9]+*" || fail "$1: after F11 the window is $(geometry), not its own size"
  windowed=$(geometry)
  xdotool key --window "$(game_window)" F11
  wait_geometry "$display" || fail "$1: F11 again left the window $(geometry)"
  echo "fullscreen $1: $display, windowed by F11 $windowed, fullscreen again"
  kill "$fs_pid"; wait "$fs_pid" 2>/dev/null || true
}
fullscreen_check "with openbox"
kill "$wm"; wait "$wm" 2>/dev/null || true
fullscreen_check "without a window manager"
