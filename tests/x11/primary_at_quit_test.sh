#!/usr/bin/env bash
# Quitting the real program while it owns the primary selection (text
# selected in a field, nothing copied), with a clipboard manager that never
# answers (hostile_owner silent CLIPBOARD_MANAGER), under a real X server (run
# through scripts/with-xvfb). Qt offers every selection it still owns to the
# manager as its application object goes and waits 5 s for an answer; the
# program gives its selections up first, so the exit takes no longer than the
# clipboard hand-over may (LIMIT_MS, handover::kLongestHandOverMs and a second).
# Usage: primary_at_quit_test.sh PROGRAM PICKER_POINTS HOSTILE_OWNER LIMIT_MS
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 owner=$3 limit_ms=$4
scratch log
scratch owner_log
picker_points "$points"

spawn owner_pid "$owner_log" "$owner" silent CLIPBOARD_MANAGER
owns() { grep -q '^owned$' "$owner_log"; }
await owns || { echo "FAIL: the silent manager never owned CLIPBOARD_MANAGER"; exit 1; }

x_picker "$program" "$log" env LANG=C.UTF-8

# A double click selects a word of the expression field ("color"); the
# program then serves it as the primary selection.
selected() {
    xdotool mousemove $(x_at $((expression_x - 60)) "$expression_y") click --repeat 2 --delay 80 1
    primary_served() { [ -n "$(x_selection primary)" ]; }
    await -t 1 primary_served
}
await selected || { echo "FAIL: selecting in the field gave no primary selection"; cat "$log"; exit 1; }
echo "the program serves the primary selection: '$(x_selection primary)'"
if [ -n "$(x_selection)" ]; then
    echo "FAIL: something is on the clipboard; only the primary selection may be the program's"
    exit 1
fi

started=$(now_ms)
x_click "$quit_x" "$quit_y"
ended() { ! kill -0 "$pid" 2>/dev/null; }
await -t 6 -i 0.02 ended || true
took=$(($(now_ms) - started))
finish "$pid" 0
if [ "$status" = running ]; then
    echo "FAIL: the program still runs ${took} ms after Quit"
    exit 1
fi
echo "quit took ${took} ms (at most ${limit_ms} ms)"
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$log"; exit 1; }
[ "$took" -le "$limit_ms" ] || { echo "FAIL: quitting took ${took} ms, more than ${limit_ms} ms"; exit 1; }
echo "primary selection at quit: checks passed"
