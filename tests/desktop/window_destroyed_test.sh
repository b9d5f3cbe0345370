#!/usr/bin/env bash
# The real program under a real X server (run through scripts/with-xvfb) when
# another client destroys its windows (XDestroyWindow, as `xdotool windowclose`
# does): losing the main window ends the program with exit code 0 as closing it
# does, also while the colour dialog runs modal over it; losing the dialog
# closes the dialog and leaves the window working.
# Usage: window_destroyed_test.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/../finish.sh"
program=$1
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

start() {
    "$program" >"$log" 2>&1 & pid=$!
    wid=
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# Opens the colour dialog with its button; sets dialog to its window.
open_dialog() {
    xdotool mousemove $((X + 60)) $((Y + 108)) click 1
    dialog=
    for _ in $(seq 50); do
        dialog=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -vxF "$wid" | head -n1 || true)
        [ -n "$dialog" ] && return 0
        sleep 0.1
    done
    fail "the colour dialog never mapped"
}

# As finish, and a program still running is ended, so that the next step
# starts clean.
finish_or_end() {
    finish
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; fi
}

no_x_errors() { ! grep -q 'XCB error' "$log" || fail "$1: X errors: $(grep 'XCB error' "$log" | head -n3)"; }

start
xdotool windowclose "$wid"
finish_or_end
[ "$status" = 0 ] || fail "main window destroyed: '$status', want exit code 0"
no_x_errors "main window destroyed"

start
open_dialog
xdotool windowclose "$wid"
finish_or_end
[ "$status" = 0 ] || fail "main window destroyed under the colour dialog: '$status', want exit code 0"
no_x_errors "main window destroyed under the colour dialog"

# The dialog's loop ends with it: the window takes clicks again, Quit ends the program.
start
open_dialog
xdotool windowclose "$dialog"
sleep 0.5
xdotool mousemove $((X + 60)) $((Y + 172)) click 1
finish_or_end
[ "$status" = 0 ] || fail "Quit after the dialog was destroyed: '$status', want exit code 0"
no_x_errors "dialog destroyed"

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "destroyed-window checks passed"
