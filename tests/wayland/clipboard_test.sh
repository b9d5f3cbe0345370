#!/usr/bin/env bash
# The copied text outlives the real program in a real Wayland session (run
# through scripts/with-sway -pointer POINTER), natively and under XWayland:
# Copy reaches wl-paste; after Quit wl-paste still gives the text, and so
# does xclip for X programs; the Wayland keeper ends within a second of
# another program's copy; and a copy another program made before the picker
# quit is never replaced.
# Usage: clipboard_test.sh PROGRAM POINTER PICKER_POINTS
set -euo pipefail
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3
caption='むにゃこカラーピッカー'
scratch log
at_exit clear_clipboard
picker_points "$points"

# Starts the program on Qt platform PLATFORM; sets pid and window.
start() {
    spawn pid "$log" env QT_QPA_PLATFORM="$1" "$program"
    await sway_shows "$pid" "$caption" || { echo "FAIL: no window on $1"; cat "$log"; exit 1; }
}
click() {
    local left top
    read -r left top < <(client_origin)
    "$pointer" move $((left + $1)) $((top + $2)) click
}
# Whether the picker's copy holds the Wayland selection; sets owner (its
# private type).
owner_listed() {
    owner=$(wl_paste -l 2>/dev/null | grep -m1 '^application/x-povcolor-copy-' || true)
    [ -n "$owner" ]
}
# Clicks Copy until the picker's copy reaches the Wayland selection (a
# program still starting may miss a click; three tries, 3 s each); sets
# copied (the text) and owner.
copy() {
    for _ in 1 2 3; do
        click "$copy_x" "$copy_y"
        await -t 3 owner_listed && break
    done
    copied=$(pasted)
}
# What X programs paste, asked from a focused X window: the compositor lets
# X programs at the selection only then.
x_focused() {
    swaymsg -t get_tree | jq -e --argjson pid "$xpid" 'any(.. | objects; .pid? == $pid and .focused == true)' >/dev/null
}
x_paste() {
    spawn xpid /dev/null xlogo
    await x_focused || true
    timeout 10 xclip -o -selection clipboard 2>/dev/null || true
    stop "$xpid"
}
keeper_of() { pgrep -f -x ".*/povcolor-wayland-keeper $1" || true; }

for platform in wayland xcb; do
    # Kept after Quit, until another program copies.
    start "$platform"
    copy
    [[ "$copied" == "color rgb<"* ]] || fail "$platform: Copy put '$copied' on the Wayland clipboard"
    [ -n "$owner" ] || fail "$platform: the copy does not offer the picker's private type"
    click "$quit_x" "$quit_y"
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status', want exit code 0$(sed 's/^/; /' "$log" | head -c 300)"
    after=$(wl_paste -n 2>/dev/null || echo '(nothing)')
    [ "$after" = "$copied" ] || fail "$platform: after Quit wl-paste gives '$after', want '$copied'"
    after=$(x_paste)
    [ "$after" = "$copied" ] || fail "$platform: after Quit xclip gives '$after', want '$copied'"
    keeper=$(keeper_of "$owner")
    if [ -n "$keeper" ]; then
        printf 'another program' | wl-copy
        await -t 1 gone "$keeper" || fail "$platform: the keeper still runs a second after another program copied"
        [ "$(wl_paste -n)" = 'another program' ] || fail "$platform: the other copy is '$(wl_paste -n)'"
    else
        fail "$platform: no keeper runs for $owner"
    fi

    # A copy made elsewhere after the picker's stays when the picker quits.
    start "$platform"
    copy
    printf 'newer' | wl-copy
    swaymsg "[pid=$pid] kill" >/dev/null
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: closing gave '$status', want exit code 0$(sed 's/^/; /' "$log" | head -c 300)"
    after=$(wl_paste -n 2>/dev/null || echo '(nothing)')
    [ "$after" = newer ] || fail "$platform: after a newer copy and Quit wl-paste gives '$after', want 'newer'"
    [ -z "$(keeper_of "$owner")" ] || fail "$platform: a keeper runs though another program copied last"
done

conclude "clipboard kept after Quit natively and under XWayland, never over a newer copy"
