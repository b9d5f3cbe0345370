#!/usr/bin/env bash
# The real program under a real X server (run through scripts/with-xvfb), used
# as a person uses it: the mouse drags the red slider to 200, the keyboard
# types into fields, Copy and Ctrl+C go through the real clipboard (read back
# with xclip), and the swatch is read from the window's pixels.
# Usage: picker_test.sh PROGRAM PICKER_POINTS PIXELS SHOTS_DIR
set -euo pipefail
program=$1 points=$2 pixels=$3 shots=$4
caption='むにゃこカラーピッカー'
mkdir -p "$shots"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

# The program's output goes to a file: whatever it leaves running after it
# ends must not hold the test's own output open.
"$program" >"$log" 2>&1 & pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name "^${caption}\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y: the client area on the screen
eval "$("$points" 200)"

at() { echo $((X + $1)) $((Y + $2)); }
click() { xdotool mousemove $(at "$1" "$2") click 1; }
clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Waits until COMMAND prints WANT; fails with what it printed last.
expect() {
    local what=$1 want=$2 got=
    shift 2
    for _ in $(seq 50); do
        got=$("$@")
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    fail "$what: got '$got', want '$want'"
}

copied_expression() { click "$copy_x" "$copy_y"; clipboard; }
# A field's text, through the clipboard as a person would take it.
field_text() { click "$1" "$2"; xdotool key ctrl+a ctrl+c; clipboard; }

# The swatch: its outermost ring black, everything inside it COLOUR, and the
# window around it not black. Prints ok, or what is wrong.
swatch() {
    local l=$swatch_x t=$swatch_y r=$((swatch_x + swatch_w - 1)) b=$((swatch_y + swatch_h - 1))
    local cx=$((swatch_x + swatch_w / 2)) cy=$((swatch_y + swatch_h / 2))
    local -a p
    read -r -a p <<<"$("$pixels" "$wid" $l $t $r $t $l $b $r $b $cx $t $cx $b $l $cy $r $cy \
        $((l + 1)) $((t + 1)) $((r - 1)) $((b - 1)) $cx $cy $((l - 1)) $((t - 1)) $((r + 1)) $((b + 1)) | tr '\n' ' ')"
    local i
    for i in 0 1 2 3 4 5 6 7; do
        [ "${p[i]:-}" = 000000 ] || { echo "outline pixel $i is ${p[i]:-missing}"; return; }
    done
    for i in 8 9 10; do
        [ "${p[i]:-}" = "$1" ] || { echo "inside pixel $((i - 8)) is ${p[i]:-missing}"; return; }
    done
    for i in 11 12; do
        [ "${p[i]:-000000}" != 000000 ] || { echo "the window around the swatch is black"; return; }
    done
    echo ok
}

expect "the swatch at start" ok swatch 000000

# Drag the red thumb; the thumb has fewer pixels than the slider has values,
# so the arrows take it the last step or two, as a person would.
xdotool mousemove $(at "$grab_x" "$grab_y") mousedown 1
steps=10
for i in $(seq $steps); do
    xdotool mousemove $(at $((grab_x + (drop_x - grab_x) * i / steps)) "$drop_y")
    sleep 0.02
done
xdotool mouseup 1
for ((v = lands; v < 200; v++)); do click "$more_x" "$more_y"; done
for ((v = lands; v > 200; v--)); do click "$less_x" "$less_y"; done

expect "Copy after the drag" "color rgb<0.784314, 0, 0>" copied_expression
expect "the red field" 200 field_text "$red_x" "$red_y"
expect "the red fraction field" 0.784314 field_text "$red_fraction_x" "$red_fraction_y"
expect "the swatch at red 200" ok swatch c80000

# Keyboard: an integer, a fraction left with Tab, the filter's own text.
click "$green_x" "$green_y"
xdotool key ctrl+a type 128
click "$blue_fraction_x" "$blue_fraction_y"
xdotool key ctrl+a type 0.5
xdotool key Tab
click "$filter_box_x" "$filter_box_y"
click "$filter_x" "$filter_y"
xdotool key ctrl+a type 0.3
expect "Copy after typing" "color rgbf<0.784314, 0.501961, 0.501961, 0.3>" copied_expression
expect "the swatch at 200, 128, 128" ok swatch c88080

import -window "$wid" "$shots/picker.png" 2>/dev/null || fail "no screenshot"

click "$quit_x" "$quit_y"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "Quit did not end the program"; else pid=; fi

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "picker checks passed"
