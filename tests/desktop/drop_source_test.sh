#!/usr/bin/env bash
# A drop on the swatch whose source never answers, with the real program
# under a real X server (run through scripts/with-xvfb) and a real X client
# doing the drag (hostile_drag): the program must end the drop (XdndFinished,
# refused) within 2 s, show the error box and change nothing, which Copy then
# shows; a source that answers plainly still drops its colour.
# Usage: drop_source_test.sh PROGRAM PICKER_POINTS HOSTILE_DRAG
set -euo pipefail
. "$(dirname "$0")/../await.sh"
program=$1 points=$2 drag=$3
caption='むにゃこカラーピッカー'
bound_ms=2000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp)
pid= xclip_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() { stop "$pid"; stop "$xclip_pid"; rm -f "$log"; }
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"
swatch_x=$((swatch_x + swatch_w / 2)) swatch_y=$((swatch_y + swatch_h / 2))

visible() { xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null || true; }
box_shows() {
    local w
    for w in $(visible); do
        [ "$w" = "$wid" ] && continue
        [[ "$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null || true)" == *'_NET_WM_WINDOW_TYPE_DIALOG'* ]] && return 0
    done
    return 1
}
clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null || true; }
offer() {
    stop "$xclip_pid"
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 & xclip_pid=$!
    has() { [ "$(clipboard)" = "$1" ]; }
    await has "$1" || fail "xclip never offered '$1'"
}
copied() {
    xdotool mousemove $((X + copy_x)) $((Y + copy_y)) click 1
    changed() { [ "$(clipboard)" != "$1" ]; }
    await changed "$1" || true
    clipboard
}

LANG=C.UTF-8 "$program" >"$log" 2>&1 & pid=$!
shown() { [ -n "$(visible)" ]; }
await shown || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
wid=$(visible | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
ready=
for _ in 1 2 3; do
    offer '(before the first copy)'
    [ "$(copied '(before the first copy)')" = 'color rgb<0, 0, 0>' ] && { ready=1; break; }
done
[ -n "$ready" ] || { echo "FAIL: Copy never copied"; cat "$log"; exit 1; }

# A source that never answers: refused in time, the box, nothing changed.
said=$("$drag" "$wid" "$swatch_x" "$swatch_y" silent || true)
echo "silent source: $said"
read -r word took how <<<"$said"
if [ "${word:-}" = finished ]; then
    [ "$took" -le "$bound_ms" ] || fail "the drop from a silent source took ${took} ms, more than ${bound_ms} ms"
    [ "$how" = refused ] || fail "the drop from a silent source was $how"
else
    fail "the drop from a silent source never finished: '$said'"
fi
if await box_shows; then
    xdotool key Return
    box_gone() { ! box_shows; }
    await box_gone || fail "OK did not close the error box"
else
    fail "no error box for the silent source"
fi
offer '(before the copy)'
got=$(copied '(before the copy)')
[ "$got" = 'color rgb<0, 0, 0>' ] || fail "after the silent source's drop Copy gives '$got'"

# A source that answers: its colour.
said=$("$drag" "$wid" "$swatch_x" "$swatch_y" plain 'pigment { color rgb<0.2, 0.4, 0.6> }' || true)
echo "plain source: $said"
[[ "$said" == 'finished '*' accepted' ]] || fail "the plain source's drop: '$said'"
offer '(before the copy)'
got=$(copied '(before the copy)')
[ "$got" = 'color rgb<0.2, 0.4, 0.6>' ] || fail "after the plain source's drop Copy gives '$got'"

stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "drop sources checks passed"
