#!/usr/bin/env bash
# The real program under a real X server (run through scripts/with-xvfb), used
# as a person uses it: the mouse drags the red slider to 200, the keyboard
# types into fields, Copy and Ctrl+C go through the real clipboard (read back
# with xclip), and the swatch is read from the window's pixels.
# Usage: picker_test.sh PROGRAM PICKER_POINTS PIXELS SHOTS_DIR
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 pixels=$3 shots=$4
mkdir -p "$shots"
scratch log

# The program's output goes to a file: whatever it leaves running after it
# ends must not hold the test's own output open.
x_picker "$program" "$log"
picker_points "$points" 200

# Waits until COMMAND prints WANT; fails with what it printed last.
expect() {
    local what=$1 want=$2
    shift 2
    prints() { expect_got=$("$@"); [ "$expect_got" = "$want" ]; }
    await prints "$@" || fail "$what: got '$expect_got', want '$want'"
}

copied_expression() { x_click "$copy_x" "$copy_y"; x_selection; }
# A field's text, through the clipboard as a person would take it.
field_text() { x_click "$1" "$2"; xdotool key ctrl+a ctrl+c; x_selection; }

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
xdotool mousemove $(x_at "$grab_x" "$grab_y") mousedown 1
steps=10
for i in $(seq $steps); do
    xdotool mousemove $(x_at $((grab_x + (drop_x - grab_x) * i / steps)) "$drop_y")
    sleep 0.02
done
xdotool mouseup 1
for ((v = lands; v < 200; v++)); do x_click "$more_x" "$more_y"; done
for ((v = lands; v > 200; v--)); do x_click "$less_x" "$less_y"; done

expect "Copy after the drag" "color rgb<0.784314, 0, 0>" copied_expression
expect "the red field" 200 field_text "$red_x" "$red_y"
expect "the red fraction field" 0.784314 field_text "$red_fraction_x" "$red_fraction_y"
expect "the swatch at red 200" ok swatch c80000

# Keyboard: an integer, a fraction left with Tab, the filter's own text.
x_click "$green_x" "$green_y"
xdotool key ctrl+a type 128
x_click "$blue_fraction_x" "$blue_fraction_y"
xdotool key ctrl+a type 0.5
xdotool key Tab
x_click "$filter_box_x" "$filter_box_y"
x_click "$filter_x" "$filter_y"
xdotool key ctrl+a type 0.3
expect "Copy after typing" "color rgbf<0.784314, 0.501961, 0.501961, 0.3>" copied_expression
expect "the swatch at 200, 128, 128" ok swatch c88080

import -window "$wid" "$shots/picker.png" 2>/dev/null || fail "no screenshot"

x_click "$quit_x" "$quit_y"
finish "$pid"
[ "$status" != running ] || fail "Quit did not end the program"

conclude "the picker" "$log"
