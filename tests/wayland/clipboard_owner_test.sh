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
. "$(dirname "$0")/press.sh"
. "$(dirname "$0")/../await.sh"
program=$1 pointer=$2 points=$3 source=$4
caption='むにゃこカラーピッカー'
bound_ms=2000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp) source_log=$(mktemp)
pid= source_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
    stop "$pid"
    stop "$source_pid"
    wl-copy --clear 2>/dev/null || true
    rm -f "$log" "$source_log"
}
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"
swatch_x=$((swatch_x + swatch_w / 2)) swatch_y=$((swatch_y + swatch_h / 2))
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The program's windows with the caption: the window itself, then the box.
windows() {
    swaymsg -t get_tree | jq -r --argjson pid "$pid" --arg name "$caption" \
        '.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")) | .id'
}
box_shows() { [ "$(windows | wc -l)" -ge 2 ]; }
origin() {
    swaymsg -t get_tree | jq -r --argjson pid "$pid" --arg name "$caption" \
        'first(.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")) | select(.geometry.width > 0)) | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"'
}

wl_paste() { timeout 10 wl-paste -n 2>/dev/null || true; }
copied() {
    press $((X + copy_x)) $((Y + copy_y))
    changed() { [ "$(wl_paste)" != "$1" ]; }
    await changed "$1" || true
    wl_paste
}
# The swatch's colour as the compositor shows it, RRGGBB.
swatch_pixel() { grim -g "$((X + swatch_x)),$((Y + swatch_y)) 1x1" -t ppm - | tail -c 3 | od -An -tx1 | tr -d ' \n'; }

"$pointer" move 0 0
LANG=C.UTF-8 QT_QPA_PLATFORM=wayland "$program" >"$log" 2>&1 & pid=$!
at=
shown() { at=$(origin); [ -n "$at" ]; }
await shown || { echo "FAIL: no window natively"; cat "$log"; exit 1; }
swaymsg "[pid=$pid] move position 700 40" >/dev/null
moved() { at=$(origin); [ -n "$at" ] && [ "${at% *}" -ge 700 ] && [ "${at% *}" -lt 710 ]; }
await moved || { echo "FAIL: the window did not move"; exit 1; }
read -r X Y <<<"$at"
main_id=$(windows | head -n 1)
printf '(before the first copy)' | wl-copy
[ "$(copied '(before the first copy)')" = 'color rgb<0, 0, 0>' ] || { echo "FAIL: Copy never copied"; cat "$log"; exit 1; }
red=0

# manner | whether the read waits (a slider click lands meanwhile)
while IFS='|' read -r manner waits; do
    : >"$source_log"
    "$source" "$manner" >"$source_log" 2>&1 & source_pid=$!
    offered() { grep -q '^offered$' "$source_log"; }
    await offered || { fail "$manner: hostile_source never set the selection"; stop "$source_pid"; continue; }
    area="$((X + swatch_x + 20)),$((Y + swatch_y + 4)) 80x14"  # where the menu opens
    before=$(grim -g "$area" -t ppm - | md5sum)
    "$pointer" move $((X + swatch_x)) $((Y + swatch_y)) wait 100 click right
    menu_open() { [ "$(grim -g "$area" -t ppm - | md5sum)" != "$before" ]; }
    await menu_open || { fail "$manner: no menu opened on the swatch"; stop "$source_pid"; continue; }
    "$pointer" move $((X + swatch_x + 60)) $((Y + swatch_y + 11)) wait 200 click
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
    for _ in $(seq 250); do
        if box_shows; then
            ended=$(($(now_ms) - started))
            break
        fi
        sleep 0.02
    done
    [ -n "$ended" ] || ended=$(($(now_ms) - started))
    echo "$manner: the read ended after ${ended} ms"
    [ "$ended" -le "$bound_ms" ] || fail "$manner: the read took ${ended} ms, more than ${bound_ms} ms"
    if box_shows; then
        # Closed as the compositor closes a window: the box's OK.
        box=$(windows | grep -v "^$main_id\$" | head -n 1)
        swaymsg "[con_id=$box] kill" >/dev/null
        box_gone() { ! box_shows; }
        await box_gone || fail "$manner: the box did not close"
    else
        fail "$manner: no error box"
    fi
    stop "$source_pid"; source_pid=
    printf '(before the copy)' | wl-copy
    want="color rgb<$(awk -v r="$red" 'BEGIN { f = sprintf("%.6f", r / 255); sub(/\.?0+$/, "", f); print f }'), 0, 0>"
    got=$(copied '(before the copy)')
    [ "$got" = "$want" ] || fail "$manner: after the read Copy gives '$got', want '$want'"
done <<'EOF_ROWS'
silent|waits
trickle|waits
huge|fast
EOF_ROWS

stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "clipboard owners natively: checks passed"
