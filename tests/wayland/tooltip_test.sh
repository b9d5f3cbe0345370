#!/usr/bin/env bash
# The real program's hints in a real Wayland session (run through
# scripts/with-sway -pointer POINTER), under XWayland and natively, moved over
# by the compositor's own pointer: each shows below the pointer with its text
# after the pointer rests, goes after its time or when the pointer leaves,
# comes at once when moving on from another hint, and a disabled control
# shows none.
# Usage: tooltip_test.sh PROGRAM POINTER PICKER_POINTS TIP_IMAGE
set -euo pipefail
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3
TIP_IMAGE=$4
caption='むにゃこカラーピッカー'
. "$(dirname "$0")/../tooltips.sh"
scratch log
picker_points "$points"

move() { "$pointer" move $((LEFT + $1)) $((TOP + $2)); }
grab() { grim -g "$1" "$2"; }

# Runs every check with the program on Qt platform PLATFORM.
on_platform() {
    local platform=$1
    export QT_QPA_PLATFORM=$platform
    "$pointer" move 0 0
    draw_tips
    spawn pid "$log" "$program"
    await sway_shows "$pid" "$caption" || { echo "FAIL: no window on $platform"; cat "$log"; exit 1; }
    read -r LEFT TOP < <(client_origin)
    # The window takes the pointer in once the Quit button lights up under it.
    light $((LEFT + quit_x)) $((TOP + quit_y))
    local before=$failures
    check_hints
    [ "$failures" = "$before" ] || echo "(those on $platform)"
    swaymsg "[pid=$pid] kill" >/dev/null
    finish "$pid"
    unset QT_QPA_PLATFORM
}

on_platform xcb
on_platform wayland

conclude hint "$log"
