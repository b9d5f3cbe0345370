#!/usr/bin/env bash
# The clipboard's colour read natively from a selection that serves it badly
# (hostile_source: keeps the pipe open in silence, trickles a byte every
# 300 ms, sends 100 MB), with the real program in a real Wayland session (run
# through scripts/with-sway -pointer POINTER) and the virtual pointer. Each
# read through the swatch's menu must end within 2 s with the error box; while
# a slow owner is waited for, a click on the red slider's right arrow must
# repaint the swatch (read back with grim) before the box shows; the box is
# closed as the compositor closes a window, and Copy (read with wl-paste)
# gives the expression with the slider's steps alone.
# Usage: clipboard_owner_test.sh PROGRAM POINTER PICKER_POINTS HOSTILE_SOURCE
set -euo pipefail
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3 source=$4
caption='むにゃこカラーピッカー'
bound_ms=2000
scratch log
scratch source_log
at_exit clear_clipboard
picker_points "$points"

# The program's windows with the caption: the window itself, then the box.
box_shows() { [ "$(sway_ids "$pid" "$caption" | wc -l)" -ge 2 ]; }
# The swatch's colour as the compositor shows it, RRGGBB.
swatch_pixel() { grim -g "$((X + swatch_mid_x)),$((Y + swatch_mid_y)) 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'; }

"$pointer" move 0 0
spawn pid "$log" env LANG=C.UTF-8 QT_QPA_PLATFORM=wayland "$program"
await sway_shows "$pid" "$caption" || { echo "FAIL: no window natively"; cat "$log"; exit 1; }
sway_place "$pid" "$caption" 700 40 || { echo "FAIL: the window did not move"; exit 1; }
X=$left Y=$top
main_id=$(sway_ids "$pid" "$caption" | head -n 1)
printf '(before the first copy)' | wl-copy
[ "$(copied "$X" "$Y" '(before the first copy)')" = 'color rgb<0, 0, 0>' ] || { echo "FAIL: Copy never copied"; cat "$log"; exit 1; }
red=0

# manner | whether the read waits (a slider click lands meanwhile)
while IFS='|' read -r manner waits; do
    spawn source_pid "$source_log" "$source" "$manner"
    await said offered "$source_log" || { fail "$manner: hostile_source never set the selection"; stop "$source_pid"; continue; }
    read_clipboard_colour "$X" "$Y" || { fail "$manner: no menu opened on the swatch"; stop "$source_pid"; continue; }
    started=$(now_ms)
    if [ "$waits" = waits ]; then
        "$pointer" move $((X + more_x)) $((Y + more_y)) wait 50 click
        red=$((red + 1))
        painted=$(printf '%02x0000' "$red")
        repainted() { [ "$(swatch_pixel)" = "$painted" ] || box_shows; }
        await repainted || true
        if [ "$(swatch_pixel)" != "$painted" ] || box_shows; then
            fail "$manner: the slider's click was not handled while the read waited"
        fi
    fi
    ended=
    box_came() { box_shows && ended=$(($(now_ms) - started)); }
    await -t 5 box_came || ended=$(($(now_ms) - started))
    echo "$manner: the read ended after ${ended} ms"
    [ "$ended" -le "$bound_ms" ] || fail "$manner: the read took ${ended} ms, more than ${bound_ms} ms"
    if box_shows; then
        # Closed as the compositor closes a window: the box's OK.
        box=$(sway_ids "$pid" "$caption" | grep -v "^$main_id\$" | head -n 1)
        swaymsg "[con_id=$box] kill" >/dev/null
        box_gone() { ! box_shows; }
        await box_gone || fail "$manner: the box did not close"
    else
        fail "$manner: no error box"
    fi
    stop "$source_pid"
    printf '(before the copy)' | wl-copy
    want="color rgb<$(awk -v r="$red" 'BEGIN { f = sprintf("%.6f", r / 255); sub(/\.?0+$/, "", f); print f }'), 0, 0>"
    got=$(copied "$X" "$Y" '(before the copy)')
    [ "$got" = "$want" ] || fail "$manner: after the read Copy gives '$got', want '$want'"
done <<'EOF_ROWS'
silent|waits
trickle|waits
huge|fast
EOF_ROWS

stop "$pid"
conclude "clipboard owners natively" "$log"
