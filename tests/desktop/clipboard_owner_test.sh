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
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 pixels=$3 owner=$4
bound_ms=2000
scratch log
scratch owner_log
owner_pid=

picker_points "$points"
swatch_pixel() { "$pixels" "$wid" "$swatch_mid_x" "$swatch_mid_y"; }

x_ready_picker "$program" "$log"
red=0

# manner | whether the read waits (a slider click lands meanwhile); what the
# box says is read by tests/desktop/ClipboardOwnerTest.cpp
while IFS='|' read -r manner waits; do
    spawn owner_pid "$owner_log" "$owner" "$manner"
    owns() { grep -q '^owned$' "$owner_log"; }
    await owns || { fail "$manner: hostile_owner never owned the clipboard"; stop "$owner_pid"; continue; }
    x_click "$swatch_mid_x" "$swatch_mid_y" 3
    await x_shows menu || { fail "$manner: no menu opened on the swatch"; stop "$owner_pid"; continue; }
    xdotool key v
    started=$(now_ms)
    if [ "$waits" = waits ]; then
        # The program handles input while it waits: the arrow's click moves
        # the slider and repaints the swatch before the read ends.
        # (The swatch's new colour itself, not any change: the menu leaves
        # its picture behind on a window that does not repaint.)
        x_click "$more_x" "$more_y"
        red=$((red + 1))
        painted=$(printf '%02x0000' "$red")
        repainted() { [ "$(swatch_pixel)" = "$painted" ] || x_shows box; }
        await repainted || true
        if [ "$(swatch_pixel)" != "$painted" ] || x_shows box; then
            fail "$manner: the slider's click was not handled while the read waited"
        fi
    fi
    # A quick look every 20 ms, so that the figure is the program's: the
    # window's own id aside, any window with the caption must be the box.
    box_up() { xdotool search --onlyvisible --name "^$x_caption\$" 2>/dev/null | grep -qv "^$((wid))\$"; }
    await -t 5 -i 0.02 box_up || true
    ended=$(($(now_ms) - started))
    echo "$manner: the read ended after ${ended} ms"
    [ "$ended" -le "$bound_ms" ] || fail "$manner: the read took ${ended} ms, more than ${bound_ms} ms"
    if x_shows box; then
        xdotool key Return
        await x_gone box || fail "$manner: OK did not close the error box"
    else
        fail "$manner: no error box"
    fi
    stop "$owner_pid"; owner_pid=
    x_offer clipboard '(before the copy)'
    # The fraction field's form: six decimals, trailing zeros dropped.
    want="color rgb<$(awk -v r="$red" 'BEGIN { f = sprintf("%.6f", r / 255); sub(/\.?0+$/, "", f); print f }'), 0, 0>"
    got=$(x_copied '(before the copy)')
    [ "$got" = "$want" ] || fail "$manner: after the read Copy gives '$got', want '$want'"
    stop "$x_offer_pid"
done <<'EOF_ROWS'
silent|waits
stall|waits
trickle|waits
huge|fast
EOF_ROWS

# A good owner still reads.
x_offer clipboard 'pigment { color rgb<0.2, 0.4, 0.6> }'
x_click "$swatch_mid_x" "$swatch_mid_y" 3
await x_shows menu || fail "no menu opened on the swatch"
xdotool key v
got=$(x_copied 'pigment { color rgb<0.2, 0.4, 0.6> }')
[ "$got" = 'color rgb<0.2, 0.4, 0.6>' ] || fail "a plain owner's colour read and copied gives '$got'"

conclude "clipboard owners" "$log"
