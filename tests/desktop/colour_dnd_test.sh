#!/usr/bin/env bash
# Colours read into the real program and dragged out of it under a real X
# server (run through scripts/with-xvfb), with real input (xdotool), the real
# clipboard (xclip) and a second real Qt program (colour_peer) on the other
# end of each drag (XDND):
# - the clipboard's colour through the swatch's and Copy's menus (V), and the
#   expression field's own after a Ctrl+V of a scene line (the menu key or Shift+F10, E):
#   Copy then copies the colour's expression;
# - an unreadable clipboard or field opens the error box (a second window with
#   the caption), which OK closes, and the window and the clipboard stay as
#   they were;
# - drops of text, of application/x-color alone and of both onto the swatch
#   (the text first, the colour when the text has none); an unreadable drop's
#   box does not hold up the program the drag came from;
# - a drag from the swatch gives the other program's line edit exactly the
#   expression and its colour dialog's well the colour.
# Usage: colour_dnd_test.sh PROGRAM PICKER_POINTS COLOUR_PEER
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 peer=$3
scratch log
scratch peer_log
peer_pid=

picker_points "$points"
field_x=$expression_x field_y=$expression_y

# Opens the menu (right click at a client point, or the keyboard's KEYS for
# it), chooses the entry of KEY and waits for the menu to close.
choose() {
    local key=$1
    shift
    if [ "$1" = keyboard ]; then xdotool key "$2"; else x_click "$1" "$2" 3; fi
    await x_shows menu || { fail "no menu opened for '$key'"; return; }
    xdotool key "$key"
    await x_gone menu || fail "the menu stayed open after '$key'"
}
# Reads the clipboard's colour: through the swatch's or Copy's menu (V), or
# pasted into the expression field and read through its menu (E), opened by
# the menu key or Shift+F10.
read_by() {
    case $1 in
    swatch) choose v "$swatch_mid_x" "$swatch_mid_y" ;;
    copy) choose v "$copy_x" "$copy_y" ;;
    field-menu-key | field-shift-f10)
        x_click "$field_x" "$field_y"
        xdotool key ctrl+a ctrl+v
        if [ "$1" = field-menu-key ]; then choose e keyboard Menu; else choose e keyboard shift+F10; fi
        ;;
    *) fail "no way in called '$1'" ;;
    esac
}
# The error box shows and holds the window; Return (its OK) closes it.
close_box() {
    local what=$1
    if ! await x_shows box; then
        fail "$what: no error box"
        return
    fi
    xdotool key Return
    await x_gone box || fail "$what: OK did not close the error box"
}

# Starts colour_peer with ARGS... at the top left; waits for its window.
start_peer() {
    stop "$peer_pid"
    spawn peer_pid "$peer_log" "$peer" "$@"
    peer_shows() { xdotool search --onlyvisible --name '^colour peer$' >/dev/null 2>&1; }
    await peer_shows || fail "colour_peer $1 never mapped"
    # A press before the window has taken in its mapping is lost.
    sleep 0.3
}
peer_said() { grep -q "^$1\$" "$peer_log"; }

x_ready_picker "$program" "$log"

# 1. The clipboard's colour and the field's own, read and copied.
# how | what the clipboard holds (the field gets it by Ctrl+V) | Copy then gives
while IFS='|' read -r how text want; do
    x_offer clipboard "$text"
    read_by "$how"
    got=$(x_copied "$text")
    [ "$got" = "$want" ] || fail "$how: '$text' read and copied gives '$got', want '$want'"
    ! x_shows box || { fail "$how: an error box for '$text'"; xdotool key Return; }
done <<'EOF_ROWS'
swatch|pigment { color rgb<0.8, 0.4, 0.2> }|color rgb<0.8, 0.4, 0.2>
field-menu-key|sphere { 0, 1 pigment { color rgb <0.2, 0.6, 0.8> } }|color rgb<0.2, 0.6, 0.8>
field-shift-f10|box { 0, 1 pigment { colour red 0.6 blue 1 } }|color rgb<0.6, 0, 1>
copy|texture { pigment { colour rgbf <1, 0.4, 0.2, 0.25> } }|color rgbf<1, 0.4, 0.2, 0.25>
EOF_ROWS
expression=$got

# 4. Dragged out: the expression as text into a line edit, the colour onto a
# colour dialog's well.
start_peer target
if await peer_said ready; then
    eval "$(grep '^line_x=' "$peer_log")"
    x_drag $((X + swatch_mid_x)) $((Y + swatch_mid_y)) "$line_x" "$line_y"
    await grep -q '^text ' "$peer_log" || true
    got=$(grep '^text ' "$peer_log" || true)
    [ "$got" = "text $expression" ] || fail "dragged into a line edit: it got '${got#text }', want '$expression'"
    x_drag $((X + swatch_mid_x)) $((Y + swatch_mid_y)) "$well_x" "$well_y"
    await peer_said 'colour 255 102 51' || fail "dragged onto a colour well: it got '$(grep '^colour ' "$peer_log" || true)', want 'colour 255 102 51'"
else
    fail "colour_peer target never got ready"
fi
stop "$peer_pid"; peer_pid=

# 2. Unreadable: the box, and nothing changes.
# how | the text | Copy then gives (the expression from before, or the field's own text)
while IFS='|' read -r how text want; do
    [ "$want" != before ] || want=$expression
    x_offer clipboard "$text"
    read_by "$how"
    close_box "$how: '$text'"
    got=$(x_selection)
    [ "$got" = "$text" ] || fail "$how: '$text' unread left '$got' on the clipboard"
    x_offer clipboard '(before the copy)'
    got=$(x_copied '(before the copy)')
    [ "$got" = "$want" ] || fail "$how: after '$text' was not read, Copy gives '$got', want '$want'"
done <<'EOF_ROWS'
swatch|hello|before
copy|0.8, 0.5, 0.1|before
field-shift-f10|color red 2|color red 2
EOF_ROWS
# The field is left as the user made it; a read puts the expression back.
x_offer clipboard "$expression"
choose v "$swatch_mid_x" "$swatch_mid_y"

# 3. Dropped on the swatch from the other program.
# colour_peer's arguments (tab-separated) | Copy then gives, or "box"
while IFS='|' read -r arguments want; do
    IFS=$'\t' read -r -a peer_args <<<"$arguments"
    start_peer "${peer_args[@]}"
    x_offer clipboard '(before the drop)'
    x_drag 75 30 $((X + swatch_mid_x)) $((Y + swatch_mid_y))
    await peer_said 'dropped' || fail "drop of '$arguments': the source says '$(cat "$peer_log")', want 'dropped'"
    if [ "$want" = box ]; then
        close_box "drop of '$arguments'"
        want=$expression
    fi
    got=$(x_copied '(before the drop)')
    [ "$got" = "$want" ] || fail "drop of '$arguments': Copy gives '$got', want '$want'"
    expression=$got
done <<EOF_ROWS
text	pigment { color rgb<0.2, 0.4, 0.6> }|color rgb<0.2, 0.4, 0.6>
colour	65535	32768	0	65535|color rgb<1, 0.501961, 0>
both	color rgb<0, 0, 1>	65535	0	0	65535|color rgb<0, 0, 1>
both	Farbe	0	65535	0	65535|color rgb<0, 1, 0>
text	hello|box
EOF_ROWS
stop "$peer_pid"; peer_pid=

conclude "colours in and out" "$log"
