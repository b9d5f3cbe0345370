#!/usr/bin/env bash
# Text that reaches the real program from other programs, under a real X server
# (run through scripts/with-xvfb): dragged from a second program (a real XDND
# drag), pasted with the middle button from the primary selection (xclip)
# before the window was ever clicked, and pasted with Ctrl+V from the
# clipboard. A channel field that never had the focus never rests on a text
# that is not a channel and no error box opens; control characters never get
# into a field or the copied expression.
# Usage: foreign_text_test.sh PROGRAM PICKER_POINTS DRAG_SOURCE
set -euo pipefail
program=$1 points=$2 drag_source=$3
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp) dragged=$(mktemp)
pid= source_pid= xclip_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() { stop "$pid"; stop "$source_pid"; stop "$xclip_pid"; rm -f "$log" "$dragged"; }
trap cleanup EXIT

eval "$("$points" 0)"

# The picker's window and its message boxes share its caption. (xdotool's
# --pid does not tell Qt windows apart.)
pickers() { xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null || true; }

start() {
    stop "$pid"
    "$program" >"$log" 2>&1 & pid=$!
    wid=
    for _ in $(seq 100); do
        wid=$(pickers | head -n1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y: the client area on the screen
}

at() { echo $((X + $1)) $((Y + $2)); }
click() { xdotool mousemove $(at "$1" "$2") click 1; sleep 0.1; }
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }
field_text() { click "$1" "$2"; xdotool key ctrl+a ctrl+c; sleep 0.1; clipboard; }
copied_expression() { click "$copy_x" "$copy_y"; clipboard; }

# Serves TEXT as the selection SELECTION (primary or clipboard) from xclip.
offer() {
    stop "$xclip_pid"
    printf '%b' "$2" | xclip -i -selection "$1" -quiet >/dev/null 2>&1 & xclip_pid=$!
    for _ in $(seq 50); do
        [ "$(xclip -o -selection "$1" 2>/dev/null | od -An -c | tr -d ' \n')" = "$(printf '%b' "$2" | od -An -c | tr -d ' \n')" ] && return 0
        sleep 0.1
    done
    fail "xclip never offered '$2'"
}

# Drags TEXT from the other program's window onto the green field, in steps as
# a hand moves; prints what the source saw of the drop.
drag_to_green() {
    "$drag_source" "$1" >"$dragged" 2>/dev/null & source_pid=$!
    local src=
    for _ in $(seq 100); do
        src=$(xdotool search --onlyvisible --name '^drag source$' 2>/dev/null | head -n1 || true)
        [ -n "$src" ] && break
        sleep 0.1
    done
    [ -n "$src" ] || { fail "the drag source never mapped"; return; }
    sleep 0.5
    xdotool mousemove 75 30 mousedown 1
    sleep 0.3
    local tx=$((X + green_x)) ty=$((Y + green_y)) i
    for i in $(seq 20); do
        xdotool mousemove $((75 + (tx - 75) * i / 20)) $((30 + (ty - 30) * i / 20))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    for _ in $(seq 50); do [ -s "$dragged" ] && break; sleep 0.1; done
    sleep 0.5
    cat "$dragged"
}

# After text came into the green field: what it holds, that ticking F (a
# rebuild) opens no error box, and what Copy takes.
check_green() {
    local what=$1 want=$2 expression=$3
    click "$filter_box_x" "$filter_box_y"
    sleep 0.3
    local count
    count=$(pickers | wc -l)
    [ "$count" = 1 ] || fail "$what: $count windows after ticking F, want only the picker's (an error box?)"
    [ "$count" = 1 ] || xdotool key Return
    local got
    got=$(copied_expression)
    [ "$got" = "$expression" ] || fail "$what: Copy took '$got', want '$expression'"
    got=$(field_text "$green_x" "$green_y")
    [ "$got" = "$want" ] || fail "$what: the green field holds '$got', want '$want'"
}

# text dragged, the source's report, green field afterwards, expression after F
while IFS='|' read -r text report want expression; do
    start
    got=$(drag_to_green "$text")
    [ "$got" = "$report" ] || fail "drag of '$text': the source says '$got', want '$report'"
    check_green "drag of '$text'" "$want" "$expression"
    stop "$source_pid"; source_pid=
done <<'EOF_ROWS'
7|dropped|7|color rgbf<0, 0.027451, 0, 0>
abc|dropped|0|color rgbf<0, 0, 0, 0>
EOF_ROWS

# text in the primary selection, green field afterwards, expression after F
while IFS='|' read -r text want expression; do
    start
    offer primary "$text"
    xdotool mousemove $(at "$green_x" "$green_y") click 2
    sleep 0.3
    check_green "middle-button paste of '$text'" "$want" "$expression"
done <<'EOF_ROWS'
5|5|color rgbf<0, 0.019608, 0, 0>
abc|0|color rgbf<0, 0, 0, 0>
EOF_ROWS

# Control characters pasted into the filter field reach neither it nor the copy.
start
click "$filter_box_x" "$filter_box_y"
click "$filter_x" "$filter_y"
offer clipboard 'a\nb\tc\0d\001e\177f\302\205g'
xdotool key ctrl+a ctrl+v
sleep 0.2
click "$copy_x" "$copy_y"
hex() { od -An -tx1 | tr -d ' \n'; }  # the shell would drop a NUL
got=$(xclip -o -selection clipboard 2>/dev/null | hex || true)
want=$(printf '%s' 'color rgbf<0, 0, 0, abcdefg>' | hex)
[ "$got" = "$want" ] || fail "Ctrl+V of control characters: Copy took bytes $got, want $want"
stop "$xclip_pid"; xclip_pid=

stop "$pid"; pid=
if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "foreign text checks passed"
