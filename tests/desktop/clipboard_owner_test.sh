#!/usr/bin/env bash
# The clipboard's colour read from an owner that serves it badly, with the
# real program under a real X server (run through scripts/with-xvfb, or in
# scripts/with-sway under XWayland), real input (xdotool) and a real hostile
# X client (hostile_owner): one that never answers, one that announces the
# text in pieces and sends none, one that trickles 8 bytes every 300 ms, one
# that sends 100 MB. For each, the read through the swatch's menu must end
# within 2 s with the error box, and change nothing in the window; while a slow owner is
# waited for, a click on the red slider's right arrow must move the slider
# and repaint the swatch before the box shows. Copy then gives the
# expression with the slider's step alone.
# Usage: clipboard_owner_test.sh PROGRAM PICKER_POINTS PIXELS HOSTILE_OWNER
set -euo pipefail
. "$(dirname "$0")/../await.sh"
program=$1 points=$2 pixels=$3 owner=$4
caption='むにゃこカラーピッカー'
bound_ms=2000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp) owner_log=$(mktemp)
pid= owner_pid= xclip_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() { stop "$pid"; stop "$owner_pid"; stop "$xclip_pid"; rm -f "$log" "$owner_log"; }
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"
swatch_x=$((swatch_x + swatch_w / 2)) swatch_y=$((swatch_y + swatch_h / 2))

kind_of() {
    local info type
    info=$(xwininfo -id "$1" 2>/dev/null || true)
    [[ "$info" == *'Map State: IsViewable'* ]] || return 0
    type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
    if [[ "$info" == *'Override Redirect State: yes'* ]]; then
        echo menu
    elif [[ "$type" == *'= _NET_WM_WINDOW_TYPE_DIALOG'* ]]; then
        echo box
    else
        echo window
    fi
}
windows_of_kind() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk -v name="\"$caption\":" '$2 == name { print $1 }'); do
        [ "$(kind_of "$w")" = "$1" ] && echo "$w"
    done
    return 0
}
shows() { [ -n "$(windows_of_kind "$1")" ]; }
gone() { ! shows "$1"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null || true; }
offer() {
    stop "$xclip_pid"
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 & xclip_pid=$!
    has() { [ "$(clipboard)" = "$1" ]; }
    await has "$1" || fail "xclip never offered '$1'"
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; }
copied() {
    click "$copy_x" "$copy_y"
    changed() { [ "$(clipboard)" != "$1" ]; }
    await changed "$1" || true
    clipboard
}
swatch_pixel() { "$pixels" "$wid" "$swatch_x" "$swatch_y"; }

LANG=C.UTF-8 "$program" >"$log" 2>&1 & pid=$!
await shows window || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
wid=$(windows_of_kind window)
xdotool windowmove "$wid" 700 40
placed() { eval "$(xdotool getwindowgeometry --shell "$wid")"; [ "$X,$Y" = 700,40 ]; }
await placed || { echo "FAIL: the window did not move"; exit 1; }
ready=
for _ in 1 2 3; do
    offer '(before the first copy)'
    [ "$(copied '(before the first copy)')" = 'color rgb<0, 0, 0>' ] && { ready=1; break; }
done
[ -n "$ready" ] || { echo "FAIL: Copy never copied"; cat "$log"; exit 1; }
stop "$xclip_pid"; xclip_pid=
red=0

# manner | whether the read waits (a slider click lands meanwhile); what the
# box says is read by tests/desktop/ClipboardOwnerTest.cpp
while IFS='|' read -r manner waits; do
    : >"$owner_log"
    "$owner" "$manner" >"$owner_log" 2>&1 & owner_pid=$!
    owns() { grep -q '^owned$' "$owner_log"; }
    await owns || { fail "$manner: hostile_owner never owned the clipboard"; stop "$owner_pid"; continue; }
    click "$swatch_x" "$swatch_y" 3
    await shows menu || { fail "$manner: no menu opened on the swatch"; stop "$owner_pid"; continue; }
    xdotool key v
    started=$(now_ms)
    if [ "$waits" = waits ]; then
        # The program handles input while it waits: the arrow's click moves
        # the slider and repaints the swatch before the read ends.
        # (The swatch's new colour itself, not any change: the menu leaves
        # its picture behind on a window that does not repaint.)
        click "$more_x" "$more_y"
        red=$((red + 1))
        painted=$(printf '%02x0000' "$red")
        repainted() { [ "$(swatch_pixel)" = "$painted" ] || shows box; }
        await repainted || true
        if [ "$(swatch_pixel)" != "$painted" ] || shows box; then
            fail "$manner: the slider's click was not handled while the read waited"
        fi
    fi
    # A quick look every 20 ms, so that the figure is the program's: the
    # window's own id aside, any window with the caption must be the box.
    ended=
    for _ in $(seq 250); do
        if xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | grep -qv "^$((wid))\$" && shows box; then
            ended=$(($(now_ms) - started))
            break
        fi
        sleep 0.02
    done
    [ -n "$ended" ] || ended=$(($(now_ms) - started))
    echo "$manner: the read ended after ${ended} ms"
    [ "$ended" -le "$bound_ms" ] || fail "$manner: the read took ${ended} ms, more than ${bound_ms} ms"
    if shows box; then
        xdotool key Return
        await gone box || fail "$manner: OK did not close the error box"
    else
        fail "$manner: no error box"
    fi
    stop "$owner_pid"; owner_pid=
    offer '(before the copy)'
    # The fraction field's form: six decimals, trailing zeros dropped.
    want="color rgb<$(awk -v r="$red" 'BEGIN { f = sprintf("%.6f", r / 255); sub(/\.?0+$/, "", f); print f }'), 0, 0>"
    got=$(copied '(before the copy)')
    [ "$got" = "$want" ] || fail "$manner: after the read Copy gives '$got', want '$want'"
    stop "$xclip_pid"; xclip_pid=
done <<'EOF_ROWS'
silent|waits
stall|waits
trickle|waits
huge|fast
EOF_ROWS

# A good owner still reads.
offer 'pigment { color rgb<0.2, 0.4, 0.6> }'
click "$swatch_x" "$swatch_y" 3
await shows menu || fail "no menu opened on the swatch"
xdotool key v
got=$(copied 'pigment { color rgb<0.2, 0.4, 0.6> }')
[ "$got" = 'color rgb<0.2, 0.4, 0.6>' ] || fail "a plain owner's colour read and copied gives '$got'"

stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "clipboard owners checks passed"
