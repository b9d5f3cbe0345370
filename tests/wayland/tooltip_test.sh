#!/usr/bin/env bash
# The real program's hints in a real Wayland session (run through
# scripts/with-sway -pointer POINTER), under XWayland and natively, moved over
# by the compositor's own pointer: each shows below the pointer with its text
# after the pointer rests, goes after its time or when the pointer leaves,
# comes at once when moving on from another hint, and a disabled control
# shows none.
# Usage: tooltip_test.sh PROGRAM POINTER PICKER_POINTS TIP_IMAGE
set -euo pipefail
. "$(dirname "$0")/../finish.sh"
program=$1 pointer=$2 points=$3
TIP_IMAGE=$4
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/../tooltips.sh"
. "$(dirname "$0")/press.sh"

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"

move() { "$pointer" move $((LEFT + $1)) $((TOP + $2)); }
grab() { grim -g "$1" "$2"; }

# Runs every check with the program on Qt platform PLATFORM.
on_platform() {
    local platform=$1 window=
    export QT_QPA_PLATFORM=$platform
    "$pointer" move 0 0
    draw_tips
    "$program" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        window=$(swaymsg -t get_tree | jq -c --argjson pid "$pid" --arg name "$caption" \
            'first(.. | objects | select(.pid? == $pid and .name == $name and .type == "floating_con"))')
        [ -n "$window" ] && [ "$(jq '.geometry.width' <<<"$window")" != 0 ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "FAIL: no window on $platform"; cat "$log"; exit 1; }
    read -r LEFT TOP < <(jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"' <<<"$window")
    # The window takes the pointer in once the Quit button lights up under it.
    light $((LEFT + quit_x)) $((TOP + quit_y))
    local before=$failures
    check_hints
    [ "$failures" = "$before" ] || echo "(those on $platform)"
    swaymsg "[pid=$pid] kill" >/dev/null
    finish
    unset QT_QPA_PLATFORM
}

on_platform xcb
on_platform wayland

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; cat "$log"; exit 1; fi
echo "hint checks passed"
