#!/usr/bin/env bash
# Every way of copying lands on the clipboard of a real Wayland desktop,
# natively and under XWayland, and outlives the picker: Copy clicked, Ctrl+C in
# the expression field, the sRGB copy chosen from Copy's menu by a click and by
# its letter, the sRGB copy from the field's menu opened with Shift+F10, and
# Qt's own Copy entry chosen by its letter from the menu key's menu. Before
# each copy another program's text is on the clipboard: each copy must replace
# it with exactly the picker's text (a lost copy leaves it, or leaves nothing).
# After Quit the last copy is still there.
# Usage: copies.sh GROUND TOOL PROGRAM PICKER_POINTS
#   (under scripts/with-mutter or with-kwin; tests/desk.sh. On sway wtype's
#   short-lived keyboard loses keys to menus: tests/wayland has its own.)
set -euo pipefail
. "$(dirname "$0")/desk.sh"
ground=$1 tool=$2 program=$3 points=$4
desk_use "$ground" "$tool"

scratch log

picker_points "$points"

start() { desk_picker "$program" "$log" QT_QPA_PLATFORM="$1"; }
menu_at() { desk_menu_at "$@" || fail "$platform: no menu opened at $1 $2"; }

# Another program's text on the clipboard, and the check that it is there.
others() { desk_put 'another program'; }
# Waits for the copy named NAME to put TEXT on the clipboard.
expect() {
    await desk_clipboard_is "$2" ||
        fail "$platform: $1 left '$(timeout 5 wl-paste -n 2>/dev/null || echo '(nothing)')' on the clipboard, want '$2'"
}

rgb='color rgb<0, 0, 0>' srgb='color srgb<0, 0, 0>'
for platform in wayland xcb; do
    start "$platform"

    others "$platform"
    # A program still starting may miss the first click: Copy until it lands.
    for _ in 1 2 3; do
        desk_to "$copy_x" "$copy_y"; desk_click
        await desk_clipboard_is "$rgb" && break
    done
    expect "Copy" "$rgb"

    others "$platform"
    desk_to "$expression_x" "$expression_y"; desk_click
    desk_key ctrl+a ctrl+c
    expect "Ctrl+C in the expression field" "$rgb"

    others "$platform"
    desk_to "$copy_x" "$copy_y"
    # The menu opens at the pointer; its first entry is the sRGB copy.
    menu_at "$copy_x" "$copy_y" desk_click right
    desk_to $((copy_x + 40)) $((copy_y + 12)); desk_click
    expect "the sRGB copy clicked in Copy's menu" "$srgb"

    others "$platform"
    desk_to "$copy_x" "$copy_y"
    menu_at "$copy_x" "$copy_y" desk_click right
    desk_key s
    expect "the sRGB copy chosen by its letter in Copy's menu" "$srgb"

    # The field's menus open at the caret, at the end of the expression.
    others "$platform"
    desk_to "$expression_x" "$expression_y"; desk_click
    desk_key End
    menu_at "$caret_x" "$caret_y" desk_key shift+F10
    desk_key s
    expect "the sRGB copy chosen with Shift+F10 and its letter in the field" "$srgb"

    others "$platform"
    desk_to "$expression_x" "$expression_y"; desk_click
    desk_key ctrl+a
    menu_at "$caret_x" "$caret_y" desk_key Menu
    desk_key c
    expect "Qt's Copy chosen by its letter from the menu key's menu" "$rgb"

    desk_to "$quit_x" "$quit_y"; desk_click
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status', want exit code 0$(sed 's/^/; /' "$log" | head -c 300)"
    expect "the last copy, after Quit," "$rgb"
done

conclude "copies on $ground"
