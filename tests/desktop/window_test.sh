#!/usr/bin/env bash
# The real program under a real X server (run through scripts/with-xvfb on a
# 1280x1024 screen): the window maps at its client size, centred, fixed size,
# with the Japanese caption and the class that the desktop entry names; every
# way of closing it ends the program with exit code 0. Leaves a screenshot in
# SHOTS for a person to look at.
# Usage: window_test.sh PROGRAM PICKER_POINTS SEND_DELETE SHOTS_DIR DESKTOP_ENTRY
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 send_delete=$3 shots=$4 entry=$5
mkdir -p "$shots"
scratch log
picker_points "$points"

windows() { xdotool search --onlyvisible --name "^${x_caption}\$" 2>/dev/null || true; }

# Starts the program and sets wid to the new window (xdotool's --pid filter
# does not tell Qt windows apart, so look for the window that was not there).
start() {
    local before
    before=$(windows)
    spawn pid "$log" "$program"
    new_window() { wid=$(windows | grep -vxF -e "${before:-none}" | head -n1 || true); [ -n "$wid" ]; }
    await new_window || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
}

start
info=$(xwininfo -id "$wid")
field() { awk -F: -v k="$1" '$1 ~ k { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
[ "$(field 'Width')" = 536 ] || fail "width $(field 'Width'), want 536"
[ "$(field 'Height')" = 195 ] || fail "height $(field 'Height'), want 195"
# Centred on the 1280x1024 screen: (1280 - 536) / 2, (1024 - 195) / 2.
[ "$(field 'Absolute upper-left X')" = 372 ] || fail "left $(field 'Absolute upper-left X'), want 372"
[ "$(field 'Absolute upper-left Y')" = 414 ] || fail "top $(field 'Absolute upper-left Y'), want 414"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q 'minimum size: 536 by 195' <<<"$hints" || fail "no minimum size hint 536x195: $hints"
grep -q 'maximum size: 536 by 195' <<<"$hints" || fail "no maximum size hint 536x195: $hints"
name=$(xprop -id "$wid" -notype _NET_WM_NAME)
grep -qF "\"$x_caption\"" <<<"$name" || fail "caption is $name"
# Docks and task bars match the window to its menu entry by class.
class=$(xprop -id "$wid" -notype WM_CLASS | sed -n 's/^WM_CLASS = "[^"]*", "\([^"]*\)"$/\1/p')
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] && [ "$class" = "$wm_class" ] || fail "class '$class', the desktop entry names '$wm_class'"
sleep 0.3
xwd -silent -id "$wid" | convert xwd:- "$shots/window.png" || fail "no screenshot"

# The close box, Alt+F4 and the window menu's Close all send WM_DELETE_WINDOW.
"$send_delete" "$wid"
finish "$pid"
[ "$status" = 0 ] || fail "closing with WM_DELETE_WINDOW gave '$status', want exit code 0"

# The Quit button ends it the same way.
start
eval "$(xdotool getwindowgeometry --shell "$wid")"
x_click "$quit_x" "$quit_y"
finish "$pid"
[ "$status" = 0 ] || fail "Quit gave '$status', want exit code 0"

# Two instances run side by side, each with its own window.
start; first=$pid
start; second=$pid
count=$(windows | wc -l)
[ "$count" = 2 ] || fail "two instances gave $count windows, want 2"
stop "$first"; stop "$second"

# On a denser screen the whole window scales as one: twice the pixels, same layout.
QT_SCALE_FACTOR=2 start
size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 1072x390 ] || fail "at scale 2 the window is $size, want 1072x390"
sleep 0.3
xwd -silent -id "$wid" | convert xwd:- "$shots/window-scale2.png" || fail "no scaled screenshot"
stop "$pid"

conclude "the window" "$log"
