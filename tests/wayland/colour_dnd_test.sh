#!/usr/bin/env bash
# Colours read into the real program and dragged out of it in a real Wayland
# session (run through scripts/with-sway -pointer POINTER), natively: the
# clipboard's colour (wl-copy) through the swatch's menu, copied and read
# back with wl-paste; drops of text and of application/x-color alone onto the
# swatch from a second native Qt program (colour_peer), dragged with the
# virtual pointer; drags from the swatch into that program's line edit and
# onto its colour dialog's well.
# Qt's Wayland plugin sends application/x-color as the colour's "#rrggbb"
# name rather than four 16-bit values (the receiving Qt warns "Qt: Invalid
# color format" and reads the name), so the colours here have 8-bit channels.
# Not under XWayland: there, in this sway (1.7, wlroots 0.15), drags between
# X11 programs stop ending after the first one or two of a session (the
# source never hears of the drop; cause not pinned down). tests/desktop
# covers X11.
# Usage: colour_dnd_test.sh PROGRAM POINTER PICKER_POINTS COLOUR_PEER
set -euo pipefail
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3 peer=$4
caption='むにゃこカラーピッカー'
scratch log
scratch peer_log
at_exit clear_clipboard
picker_points "$points"

# The pointer's drag from X0 Y0 to X1 Y1 in steps, as a hand moves, all as one
# pointer (a second one would not hold the button).
drag() {
    local steps=() i
    for i in $(seq 20); do
        steps+=(move $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)) wait 30)
    done
    "$pointer" move "$1" "$2" wait 200 press wait 200 "${steps[@]}" wait 200 release
}
start_peer() {
    stop "${peer_pid:-}"
    spawn peer_pid "$peer_log" env QT_QPA_PLATFORM=wayland "$peer" "$@"
    sway_place "$peer_pid" 'colour peer' 0 0 || fail "colour_peer $1 never showed"
}
peer_said() { said "$1" "$peer_log"; }

"$pointer" move 0 0
spawn pid "$log" env LANG=C.UTF-8 QT_QPA_PLATFORM=wayland "$program"
sway_place "$pid" "$caption" 700 40 || { echo "FAIL: no window natively"; cat "$log"; exit 1; }
X=$left Y=$top
swatch_x=$((X + swatch_mid_x)) swatch_y=$((Y + swatch_mid_y))

# The clipboard's colour, read through the swatch's menu and copied.
printf '%s' 'pigment { color rgb<0.8, 0.4, 0.2> }' | wl-copy
if read_clipboard_colour "$X" "$Y"; then
    got=$(copied "$X" "$Y" 'pigment { color rgb<0.8, 0.4, 0.2> }')
    [ "$got" = 'color rgb<0.8, 0.4, 0.2>' ] || fail "clipboard read and copied gives '$got', want 'color rgb<0.8, 0.4, 0.2>'"
else
    fail "no menu opened on the swatch"
fi

# Dropped on the swatch.
# colour_peer's arguments (tab-separated) | Copy then gives
while IFS='|' read -r arguments want; do
    IFS=$'\t' read -r -a peer_args <<<"$arguments"
    start_peer "${peer_args[@]}"
    printf '(before the drop)' | wl-copy
    drag $((left + 75)) $((top + 30)) "$swatch_x" "$swatch_y"
    await peer_said dropped || fail "drop of '$arguments': the source says '$(cat "$peer_log")', want 'dropped'"
    got=$(copied "$X" "$Y" '(before the drop)')
    [ "$got" = "$want" ] || fail "drop of '$arguments': Copy gives '$got', want '$want'"
    expression=$got
done <<EOF_ROWS
text	pigment { color rgb<0.2, 0.4, 0.6> }|color rgb<0.2, 0.4, 0.6>
colour	65535	32896	0	65535|color rgb<1, 0.501961, 0>
EOF_ROWS

# Dragged out into a line edit and onto a colour well.
start_peer target
if await peer_said ready; then
    eval "$(grep '^line_x=' "$peer_log")"
    drag "$swatch_x" "$swatch_y" $((left + line_x)) $((top + line_y))
    await grep -q '^text ' "$peer_log" || true
    got=$(grep '^text ' "$peer_log" || true)
    [ "$got" = "text $expression" ] || fail "dragged into a line edit: it got '${got#text }', want '$expression'"
    drag "$swatch_x" "$swatch_y" $((left + well_x)) $((top + well_y))
    await peer_said 'colour 255 128 0' ||
        fail "dragged onto a colour well: it got '$(grep '^colour ' "$peer_log" || true)', want 'colour 255 128 0'"
else
    fail "colour_peer target never got ready"
fi

stop "$peer_pid"
stop "$pid"
conclude "colours in and out natively" "$log"
