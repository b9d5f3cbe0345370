#!/usr/bin/env bash
# The real program under a real X server (run through scripts/with-xvfb) when
# another client destroys its windows (XDestroyWindow, as `xdotool windowclose`
# does): losing the main window ends the program with exit code 0 as closing it
# does, also while the colour dialog runs modal over it; losing the dialog
# closes the dialog and leaves the window working.
# Usage: window_destroyed_test.sh PROGRAM PICKER_POINTS
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2
scratch log
picker_points "$points"

# The program's windows other than the main one.
others() { xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -vxF "$wid" || true; }
# Opens the colour dialog with its button; sets dialog to its window.
open_dialog() {
    x_click "$choose_x" "$choose_y"
    dialog_shows() { dialog=$(others | head -n1); [ -n "$dialog" ]; }
    await dialog_shows || fail "the colour dialog never mapped"
}

# As finish, and a program still running is ended, so that the next step
# starts clean.
finish_or_end() {
    finish "$pid"
    [ "$status" != running ] || stop "$pid"
}

no_x_errors() { ! grep -q 'XCB error' "$log" || fail "$1: X errors: $(grep 'XCB error' "$log" | head -n3)"; }

x_picker "$program" "$log"
xdotool windowclose "$wid"
finish_or_end
[ "$status" = 0 ] || fail "main window destroyed: '$status', want exit code 0"
no_x_errors "main window destroyed"

x_picker "$program" "$log"
open_dialog
xdotool windowclose "$wid"
finish_or_end
[ "$status" = 0 ] || fail "main window destroyed under the colour dialog: '$status', want exit code 0"
no_x_errors "main window destroyed under the colour dialog"

# The dialog's loop ends with it: the window takes clicks again, Quit ends the program.
x_picker "$program" "$log"
open_dialog
xdotool windowclose "$dialog"
dialog_gone() { [ -z "$(others)" ]; }
await dialog_gone || fail "the destroyed colour dialog still shows"
x_click "$quit_x" "$quit_y"
finish_or_end
[ "$status" = 0 ] || fail "Quit after the dialog was destroyed: '$status', want exit code 0"
no_x_errors "dialog destroyed"

conclude "destroyed windows" "$log"
