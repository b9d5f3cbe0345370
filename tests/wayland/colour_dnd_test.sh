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
. "$(dirname "$0")/press.sh"
. "$(dirname "$0")/../await.sh"
program=$1 pointer=$2 points=$3 peer=$4
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp) peer_log=$(mktemp)
pid= peer_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() {
    stop "$pid"
    stop "$peer_pid"
    wl-copy --clear 2>/dev/null || true
    rm -f "$log" "$peer_log"
}
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"
swatch_x=$((swatch_x + swatch_w / 2)) swatch_y=$((swatch_y + swatch_h / 2))

# The client area's top left on the output of process PID's window NAME.
origin() {
    swaymsg -t get_tree | jq -r --argjson pid "$1" --arg name "$2" \
        'first(.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")) | select(.geometry.width > 0)) | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"'
}
# Waits for process PID's window NAME, moves it to X Y and sets left and top
# to its client area's place once sway has moved it there.
place() {
    local pid=$1 name=$2 x=$3 y=$4 at=
    shown() { at=$(origin "$pid" "$name"); [ -n "$at" ]; }
    await shown || return 1
    swaymsg "[pid=$pid] move position $x $y" >/dev/null
    moved() { at=$(origin "$pid" "$name"); [ -n "$at" ] && [ "${at% *}" -ge "$x" ] && [ "${at% *}" -lt $((x + 10)) ]; }
    await moved || return 1
    read -r left top <<<"$at"
}

wl_paste() { timeout 10 wl-paste -n 2>/dev/null || true; }
# What Copy puts on the clipboard, which holds WAS before.
copied() {
    press $((X + copy_x)) $((Y + copy_y))
    changed() { [ "$(wl_paste)" != "$1" ]; }
    await changed "$1" || true
    wl_paste
}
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
    stop "$peer_pid"
    : >"$peer_log"
    QT_QPA_PLATFORM=wayland "$peer" "$@" >"$peer_log" 2>/dev/null & peer_pid=$!
    place "$peer_pid" 'colour peer' 0 0 || fail "colour_peer $1 never showed"
}
peer_said() { grep -q "^$1\$" "$peer_log"; }

"$pointer" move 0 0
LANG=C.UTF-8 QT_QPA_PLATFORM=wayland "$program" >"$log" 2>&1 & pid=$!
place "$pid" "$caption" 700 40 || { echo "FAIL: no window natively"; cat "$log"; exit 1; }
X=$left Y=$top

# The clipboard's colour, read through the swatch's menu and copied.
printf '%s' 'pigment { color rgb<0.8, 0.4, 0.2> }' | wl-copy
area="$((X + swatch_x + 20)),$((Y + swatch_y + 4)) 80x14"  # where the menu opens
before=$(grim -g "$area" -t ppm - | md5sum)
"$pointer" move $((X + swatch_x)) $((Y + swatch_y)) wait 100 click right
menu_open() { [ "$(grim -g "$area" -t ppm - | md5sum)" != "$before" ]; }
if await menu_open; then
    # Its one entry, under the click point. (Its letter through wtype is not
    # reliable: the session holds no keyboard, so wtype's is the seat's first
    # and Qt may bind it only after the key; when it goes, Qt sees the
    # keyboard leave and closes the menu.)
    "$pointer" move $((X + swatch_x + 60)) $((Y + swatch_y + 11)) wait 200 click
    got=$(copied 'pigment { color rgb<0.8, 0.4, 0.2> }')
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
    drag $((left + 75)) $((top + 30)) $((X + swatch_x)) $((Y + swatch_y))
    await peer_said dropped || fail "drop of '$arguments': the source says '$(cat "$peer_log")', want 'dropped'"
    got=$(copied '(before the drop)')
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
    drag $((X + swatch_x)) $((Y + swatch_y)) $((left + line_x)) $((top + line_y))
    await grep -q '^text ' "$peer_log" || true
    got=$(grep '^text ' "$peer_log" || true)
    [ "$got" = "text $expression" ] || fail "dragged into a line edit: it got '${got#text }', want '$expression'"
    drag $((X + swatch_x)) $((Y + swatch_y)) $((left + well_x)) $((top + well_y))
    await peer_said 'colour 255 128 0' ||
        fail "dragged onto a colour well: it got '$(grep '^colour ' "$peer_log" || true)', want 'colour 255 128 0'"
else
    fail "colour_peer target never got ready"
fi

stop "$peer_pid"; peer_pid=
stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "colours in and out natively: checks passed"
