#!/usr/bin/env bash
# The real program's hints under a real X server (run through
# scripts/with-xvfb), with real pointer motion (xdotool): each shows below
# the pointer with its text after the pointer rests, goes after its time or
# when the pointer leaves, comes at once when moving on from another hint,
# and a disabled control shows none.
# Usage: tooltip_test.sh PROGRAM PICKER_POINTS TIP_IMAGE
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2
TIP_IMAGE=$3
. "$(dirname "$0")/../tooltips.sh"
scratch log
picker_points "$points"
draw_tips
x_picker "$program" "$log"
LEFT=$X TOP=$Y
# Qt shows hints in the focused window only.
xdotool windowfocus --sync "$wid"

move() { xdotool mousemove $((LEFT + $1)) $((TOP + $2)); }
grab() {
    local x=${1%%,*} rest=${1#*,}
    import -window root -crop "${rest#* }+$x+${rest%% *}" +repage "$2"
}

check_hints

conclude "hints" "$log"
