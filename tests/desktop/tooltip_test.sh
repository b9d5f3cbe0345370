#!/usr/bin/env bash
# The real program's hints under a real X server (run through
# scripts/with-xvfb), with real pointer motion (xdotool): each shows below
# the pointer with its text after the pointer rests, goes after its time or
# when the pointer leaves, comes at once when moving on from another hint,
# and a disabled control shows none.
# Usage: tooltip_test.sh PROGRAM PICKER_POINTS TIP_IMAGE
set -euo pipefail
program=$1 points=$2
TIP_IMAGE=$3
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/../tooltips.sh"

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

eval "$("$points" 0)"
draw_tips
"$program" >"$log" 2>&1 & pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name "^${caption}\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
LEFT=$X TOP=$Y
# Qt shows hints in the focused window only.
xdotool windowfocus --sync "$wid"

move() { xdotool mousemove $((LEFT + $1)) $((TOP + $2)); }
grab() {
    local x=${1%%,*} rest=${1#*,}
    import -window root -crop "${rest#* }+$x+${rest%% *}" +repage "$2"
}

check_hints

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "hint checks passed"
