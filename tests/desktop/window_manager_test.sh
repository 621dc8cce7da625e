#!/usr/bin/env bash
# The game's window as a window manager sees it, on a virtual display of its own with openbox:
# its class matches the desktop file, it carries the game's icon, and the manager keeps it at
# or above its minimum size when asked for less.
#   window_manager_test.sh GAME DESKTOP_FILE
set -euo pipefail
game=$1 desktop_file=$2
if [ -z "${PLK_WM_DISPLAY_READY:-}" ]; then
  exec env PLK_WM_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits (up to a minute, for a loaded machine) until the command succeeds.
wait_for() { for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

openbox --sm-disable >/dev/null 2>&1 & wm=$!
pids=$wm
trap 'kill $pids 2>/dev/null || true; wait 2>/dev/null || true' EXIT
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"

class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ -n "$class" ] || fail "no StartupWMClass in $desktop_file"
SDL_AUDIODRIVER=dummy "$game" & game_pid=$!
pids="$game_pid $wm"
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
