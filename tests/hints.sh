#!/usr/bin/env bash
# The real program's hints on a real Wayland desktop (tests/desk.sh), under
# XWayland and natively, moved over by the compositor's own pointer: each
# shows below the pointer with its text after the pointer rests, goes after
# its time or when the pointer leaves, comes at once when moving on from
# another hint, and a disabled control shows none (tests/tooltips.sh).
# Usage: hints.sh GROUND TOOL PROGRAM PICKER_POINTS TIP_IMAGE
#   (under scripts/with-mutter or with-kwin)
set -euo pipefail
. "$(dirname "$0")/desk.sh"
ground=$1 tool=$2 program=$3 points=$4
TIP_IMAGE=$5
desk_use "$ground" "$tool"
# Pictures through mutter's screen cast and KWin's screenshot service take up
# to a second on a loaded machine.
TIP_SLACK_MS=1000
. "$(dirname "$0")/tooltips.sh"

scratch log

picker_points "$points"

move() { desk_move $((LEFT + $1)) $((TOP + $2)); }
grab() { desk_shot "$2" "$1"; }
# Whether the button at client point X Y looks other than it did in FILE.
changed_from() { desk_shot "$3.now" "$((LEFT + $1 - 20)),$((TOP + $2 - 6)) 40x12" && ! cmp -s "$3" "$3.now"; }

# Runs every check with the program on Qt platform PLATFORM.
on_platform() {
    local platform=$1
    export QT_QPA_PLATFORM=$platform
    desk_move 0 0
    draw_tips
    desk_picker "$program" "$log" QT_QPA_PLATFORM="$platform"
    LEFT=$left TOP=$top
    # The window has taken the pointer in once the Quit button lights up
    # under it.
    desk_shot "$log.quit" "$((LEFT + quit_x - 20)),$((TOP + quit_y - 6)) 40x12"
    move "$quit_x" "$quit_y"
    await changed_from "$quit_x" "$quit_y" "$log.quit" || fail "$platform: Quit never lit up"
    local before=$failures
    check_hints
    [ "$failures" = "$before" ] || echo "(those on $platform)"
    move "$quit_x" "$quit_y"
    desk_click
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status'"
    rm -f "$log.quit" "$log.quit.now"
    unset QT_QPA_PLATFORM
}

on_platform xcb
on_platform wayland

conclude "hints on $ground" "$log"
