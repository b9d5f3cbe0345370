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
. "$(dirname "$0")/../await.sh"
program=$1 points=$2 peer=$3
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp) peer_log=$(mktemp)
pid= peer_pid= xclip_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() { stop "$pid"; stop "$peer_pid"; stop "$xclip_pid"; rm -f "$log" "$peer_log"; }
trap cleanup EXIT

eval "$("$points" 0 2>/dev/null)"
swatch_x=$((swatch_x + swatch_w / 2)) swatch_y=$((swatch_y + swatch_h / 2))
field_x=$expression_x field_y=$expression_y

# The window, its menus and its boxes all carry the caption: a menu is an
# override-redirect window, a box says it is a dialog first. (xdotool's search
# sometimes misses a menu that is showing; xwininfo lists it.)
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

# The window is moved to the top right, clear of the other program's windows,
# which stay at the top left.
start() {
    LANG=C.UTF-8 "$program" >"$log" 2>&1 & pid=$!
    await shows window || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
    wid=$(windows_of_kind window)
    xdotool windowmove "$wid" 700 40
    placed() { eval "$(xdotool getwindowgeometry --shell "$wid")"; [ "$X,$Y" = 700,40 ]; }
    await placed || { echo "FAIL: the window did not move"; exit 1; }
    # Ready once Copy gives the starting expression (a click while the
    # program is still starting may be lost: up to three).
    local try
    for try in 1 2 3; do
        offer '(before the first copy)'
        [ "$(copied '(before the first copy)')" = 'color rgb<0, 0, 0>' ] && return 0
    done
    echo "FAIL: Copy never copied"; cat "$log"; exit 1
}

clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
# Serves TEXT on the clipboard from xclip until another program takes it.
offer() {
    stop "$xclip_pid"
    printf '%s' "$1" | xclip -i -selection clipboard -quiet >/dev/null 2>&1 & xclip_pid=$!
    has() { [ "$(clipboard)" = "$1" ]; }
    await has "$1" || fail "xclip never offered '$1'"
}

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"; }
# Opens the menu (right click at a client point, or the keyboard's KEYS for
# it), chooses the entry of KEY and waits for the menu to close.
choose() {
    local key=$1
    shift
    if [ "$1" = keyboard ]; then xdotool key "$2"; else click "$1" "$2" 3; fi
    await shows menu || { fail "no menu opened for '$key'"; return; }
    xdotool key "$key"
    await gone menu || fail "the menu stayed open after '$key'"
}
# Reads the clipboard's colour: through the swatch's or Copy's menu (V), or
# pasted into the expression field and read through its menu (E), opened by
# the menu key or Shift+F10.
read_by() {
    case $1 in
    swatch) choose v "$swatch_x" "$swatch_y" ;;
    copy) choose v "$copy_x" "$copy_y" ;;
    field-menu-key | field-shift-f10)
        click "$field_x" "$field_y"
        xdotool key ctrl+a ctrl+v
        if [ "$1" = field-menu-key ]; then choose e keyboard Menu; else choose e keyboard shift+F10; fi
        ;;
    *) fail "no way in called '$1'" ;;
    esac
}
# What Copy puts on the clipboard, which holds WAS before: waits for it to
# change (a copy that never comes leaves WAS).
copied() {
    click "$copy_x" "$copy_y"
    changed() { [ "$(clipboard)" != "$1" ]; }
    await changed "$1" || true
    clipboard
}
# The error box shows and holds the window; Return (its OK) closes it.
close_box() {
    local what=$1
    if ! await shows box; then
        fail "$what: no error box"
        return
    fi
    xdotool key Return
    await gone box || fail "$what: OK did not close the error box"
}

# Drags from screen point X0 Y0 to X1 Y1 in steps, as a hand moves (one
# xdotool: a process for each step is slow on a loaded machine).
drag() {
    local steps=() i
    for i in $(seq 20); do
        steps+=(mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)) sleep 0.03)
    done
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 "${steps[@]}" sleep 0.2 mouseup 1
}
# Starts colour_peer with ARGS... at the top left; waits for its window.
start_peer() {
    stop "$peer_pid"
    : >"$peer_log"
    "$peer" "$@" >"$peer_log" 2>/dev/null & peer_pid=$!
    peer_shows() { xdotool search --onlyvisible --name '^colour peer$' >/dev/null 2>&1; }
    await peer_shows || fail "colour_peer $1 never mapped"
    # A press before the window has taken in its mapping is lost.
    sleep 0.3
}
peer_said() { grep -q "^$1\$" "$peer_log"; }

start

# 1. The clipboard's colour and the field's own, read and copied.
# how | what the clipboard holds (the field gets it by Ctrl+V) | Copy then gives
while IFS='|' read -r how text want; do
    offer "$text"
    read_by "$how"
    got=$(copied "$text")
    [ "$got" = "$want" ] || fail "$how: '$text' read and copied gives '$got', want '$want'"
    ! shows box || { fail "$how: an error box for '$text'"; xdotool key Return; }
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
    drag $((X + swatch_x)) $((Y + swatch_y)) "$line_x" "$line_y"
    await grep -q '^text ' "$peer_log" || true
    got=$(grep '^text ' "$peer_log" || true)
    [ "$got" = "text $expression" ] || fail "dragged into a line edit: it got '${got#text }', want '$expression'"
    drag $((X + swatch_x)) $((Y + swatch_y)) "$well_x" "$well_y"
    await peer_said 'colour 255 102 51' || fail "dragged onto a colour well: it got '$(grep '^colour ' "$peer_log" || true)', want 'colour 255 102 51'"
else
    fail "colour_peer target never got ready"
fi
stop "$peer_pid"; peer_pid=

# 2. Unreadable: the box, and nothing changes.
# how | the text | Copy then gives (the expression from before, or the field's own text)
while IFS='|' read -r how text want; do
    [ "$want" != before ] || want=$expression
    offer "$text"
    read_by "$how"
    close_box "$how: '$text'"
    got=$(clipboard)
    [ "$got" = "$text" ] || fail "$how: '$text' unread left '$got' on the clipboard"
    offer '(before the copy)'
    got=$(copied '(before the copy)')
    [ "$got" = "$want" ] || fail "$how: after '$text' was not read, Copy gives '$got', want '$want'"
done <<'EOF_ROWS'
swatch|hello|before
copy|0.8, 0.5, 0.1|before
field-shift-f10|color red 2|color red 2
EOF_ROWS
# The field is left as the user made it; a read puts the expression back.
offer "$expression"
choose v "$swatch_x" "$swatch_y"

# 3. Dropped on the swatch from the other program.
# colour_peer's arguments (tab-separated) | Copy then gives, or "box"
while IFS='|' read -r arguments want; do
    IFS=$'\t' read -r -a peer_args <<<"$arguments"
    start_peer "${peer_args[@]}"
    offer '(before the drop)'
    drag 75 30 $((X + swatch_x)) $((Y + swatch_y))
    await peer_said 'dropped' || fail "drop of '$arguments': the source says '$(cat "$peer_log")', want 'dropped'"
    if [ "$want" = box ]; then
        close_box "drop of '$arguments'"
        want=$expression
    fi
    got=$(copied '(before the drop)')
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

stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "colours in and out checks passed"
