#!/usr/bin/env bash
# Text that reaches the real program from other programs, under a real X server
# (run through scripts/with-xvfb): dragged from a second program (a real XDND
# drag), pasted with the middle button from the primary selection (xclip)
# before the window was ever clicked, and pasted with Ctrl+V from the
# clipboard. A channel field that never had the focus never rests on a text
# that is not a channel and no error box opens; control characters never get
# into a field or the copied expression.
# Each "no error box" is checked once Copy has shown that the program handled
# every input before it (events are handled in order).
# Usage: foreign_text_test.sh PROGRAM PICKER_POINTS DRAG_SOURCE
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 drag_source=$3
scratch log
scratch dragged
source_pid=
picker_points "$points"

start() {
    stop "${pid:-}"
    x_picker "$program" "$log"
}

# The picker's window and its message boxes share its caption. (xdotool's
# --pid does not tell Qt windows apart.)
pickers() { xdotool search --onlyvisible --name "^${x_caption}\$" 2>/dev/null || true; }

# A field's text, through the clipboard as a person would take it.
field_text() {
    x_offer clipboard '(before the field)'
    x_click "$1" "$2"
    xdotool key ctrl+a ctrl+c
    x_changed() { [ "$(x_selection)" != '(before the field)' ]; }
    await x_changed || true
    x_selection
    stop "$x_offer_pid"
}

# Drags TEXT from the other program's window onto the green field, in steps as
# a hand moves; prints what the source saw of the drop.
drag_to_green() {
    : >"$dragged"
    # Its report alone: what Qt says on its error stream goes.
    spawn source_pid /dev/null sh -c 'exec "$0" "$1" >"$2"' "$drag_source" "$1" "$dragged"
    source_shows() { xdotool search --onlyvisible --name '^drag source$' >/dev/null 2>&1; }
    await source_shows || { fail "the drag source never mapped"; return; }
    # A press before the window has taken in its mapping is lost.
    sleep 0.5
    x_drag 75 30 $((X + green_x)) $((Y + green_y))
    source_said() { [ -s "$dragged" ]; }
    await source_said || true
    cat "$dragged"
}

# After text came into the green field: what Copy takes once F is ticked (a
# rebuild), that the rebuild opened no error box, and what the field holds.
check_green() {
    local what=$1 want=$2 expression=$3 got count
    x_click "$filter_box_x" "$filter_box_y"
    x_offer clipboard '(before Copy)'
    got=$(x_copied '(before Copy)')
    [ "$got" = "$expression" ] || fail "$what: Copy took '$got', want '$expression'"
    count=$(pickers | wc -l)
    [ "$count" = 1 ] || fail "$what: $count windows after ticking F, want only the picker's (an error box?)"
    [ "$count" = 1 ] || xdotool key Return
    got=$(field_text "$green_x" "$green_y")
    [ "$got" = "$want" ] || fail "$what: the green field holds '$got', want '$want'"
}

# text dragged, the source's report, green field afterwards, expression after F
while IFS='|' read -r text report want expression; do
    start
    got=$(drag_to_green "$text")
    [ "$got" = "$report" ] || fail "drag of '$text': the source says '$got', want '$report'"
    check_green "drag of '$text'" "$want" "$expression"
    stop "$source_pid"
done <<'EOF_ROWS'
7|dropped|7|color rgbf<0, 0.027451, 0, 0>
abc|dropped|0|color rgbf<0, 0, 0, 0>
EOF_ROWS

# text in the primary selection, green field afterwards, expression after F
while IFS='|' read -r text want expression; do
    start
    x_offer primary "$text"
    x_click "$green_x" "$green_y" 2
    check_green "middle-button paste of '$text'" "$want" "$expression"
    stop "$x_offer_pid"
done <<'EOF_ROWS'
5|5|color rgbf<0, 0.019608, 0, 0>
abc|0|color rgbf<0, 0, 0, 0>
EOF_ROWS

# Control characters pasted into the filter field reach neither it nor the copy.
start
x_click "$filter_box_x" "$filter_box_y"
x_click "$filter_x" "$filter_y"
pasted='a\nb\tc\0d\001e\177f\302\205g'
x_offer clipboard "$pasted"
xdotool key ctrl+a ctrl+v
x_click "$copy_x" "$copy_y"
copy_landed() { ! x_served clipboard "$pasted"; }
await copy_landed || fail "Ctrl+V of control characters: Copy copied nothing"
got=$(x_selection | x_bytes)
want=$(printf '%s' 'color rgbf<0, 0, 0, abcdefg>' | x_bytes)
[ "$got" = "$want" ] || fail "Ctrl+V of control characters: Copy took bytes $got, want $want"

conclude "foreign text" "$log"
