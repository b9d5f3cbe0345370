#!/usr/bin/env bash
# The copied text outlives the real program in a real Wayland session (run
# through scripts/with-sway -pointer POINTER), natively and under XWayland:
# Copy reaches wl-paste; after Quit wl-paste still gives the text, and so
# does xclip for X programs; the Wayland keeper ends within a second of
# another program's copy; and a copy another program made before the picker
# quit is never replaced.
# Usage: clipboard_test.sh PROGRAM POINTER PICKER_POINTS
set -euo pipefail
. "$(dirname "$0")/../finish.sh"
program=$1 pointer=$2 points=$3
caption='むにゃこカラーピッカー'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp)
pid=
xpid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
    # Ends whatever keeper a failed case left.
    wl-copy --clear 2>/dev/null || true
    rm -f "$log"
}
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"

# A keeper that hangs must fail the test, not stall it.
wl_paste() { timeout 10 wl-paste "$@"; }
# True while process PID runs (one that ended but is not yet reaped is gone).
running() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }

# The window of process PID named NAME as sway sees it, or nothing.
view() {
    swaymsg -t get_tree | jq -c --argjson pid "$1" --arg name "$2" \
        'first(.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")))'
}
# Starts the program on Qt platform PLATFORM; sets pid and window.
start() {
    QT_QPA_PLATFORM=$1 "$program" >"$log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        window=$(view "$pid" "$caption")
        [ -n "$window" ] && [ "$(jq '.geometry.width' <<<"$window")" != 0 ] && return 0
        sleep 0.1
    done
    echo "FAIL: no window on $1"
    cat "$log"
    exit 1
}
click() {
    local left top
    read -r left top < <(jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"' <<<"$window")
    "$pointer" move $((left + $1)) $((top + $2)) click
}
# Clicks Copy until the picker's copy reaches the Wayland selection (a
# program still starting may miss a click; three tries, 3 s each); sets
# copied (the text) and owner (its private type).
copy() {
    owner=
    for _ in 1 2 3; do
        click "$copy_x" "$copy_y"
        for _ in $(seq 30); do
            owner=$(wl_paste -l 2>/dev/null | grep -m1 '^application/x-povcolor-copy-' || true)
            [ -n "$owner" ] && break 2
            sleep 0.1
        done
    done
    copied=$(wl_paste -n 2>/dev/null || true)
}
# What X programs paste, asked from a focused X window: the compositor lets
# X programs at the selection only then.
x_paste() {
    xlogo & xpid=$!
    local focused=
    for _ in $(seq 100); do
        focused=$(swaymsg -t get_tree | jq --argjson pid "$xpid" 'any(.. | objects; .pid? == $pid and .focused == true)')
        [ "$focused" = true ] && break
        sleep 0.1
    done
    timeout 10 xclip -o -selection clipboard 2>/dev/null || true
    kill "$xpid"
    wait "$xpid" 2>/dev/null || true
    xpid=
}
keeper_of() { pgrep -f -x ".*/povcolor-wayland-keeper $1" || true; }

for platform in wayland xcb; do
    # Kept after Quit, until another program copies.
    start "$platform"
    copy
    [[ "$copied" == "color rgb<"* ]] || fail "$platform: Copy put '$copied' on the Wayland clipboard"
    [ -n "$owner" ] || fail "$platform: the copy does not offer the picker's private type"
    click "$quit_x" "$quit_y"
    finish
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status', want exit code 0$(sed 's/^/; /' "$log" | head -c 300)"
    after=$(wl_paste -n 2>/dev/null || echo '(nothing)')
    [ "$after" = "$copied" ] || fail "$platform: after Quit wl-paste gives '$after', want '$copied'"
    after=$(x_paste)
    [ "$after" = "$copied" ] || fail "$platform: after Quit xclip gives '$after', want '$copied'"
    keeper=$(keeper_of "$owner")
    if [ -n "$keeper" ]; then
        printf 'another program' | wl-copy
        for _ in $(seq 10); do running "$keeper" || break; sleep 0.1; done
        ! running "$keeper" || fail "$platform: the keeper still runs a second after another program copied"
        [ "$(wl_paste -n)" = 'another program' ] || fail "$platform: the other copy is '$(wl_paste -n)'"
    else
        fail "$platform: no keeper runs for $owner"
    fi

    # A copy made elsewhere after the picker's stays when the picker quits.
    start "$platform"
    copy
    printf 'newer' | wl-copy
    swaymsg "[pid=$pid] kill" >/dev/null
    finish
    [ "$status" = 0 ] || fail "$platform: closing gave '$status', want exit code 0$(sed 's/^/; /' "$log" | head -c 300)"
    after=$(wl_paste -n 2>/dev/null || echo '(nothing)')
    [ "$after" = newer ] || fail "$platform: after a newer copy and Quit wl-paste gives '$after', want 'newer'"
    [ -z "$(keeper_of "$owner")" ] || fail "$platform: a keeper runs though another program copied last"
done

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "clipboard: kept after Quit natively and under XWayland, never over a newer copy"
