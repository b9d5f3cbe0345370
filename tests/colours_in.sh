#!/usr/bin/env bash
# Colours read into the real program on a real Wayland desktop
# (tests/desk.sh), natively and under XWayland: another program's scene line
# on the clipboard, read through the swatch's menu (a click on its entry, and
# its letter); a scene line pasted into the expression field with Ctrl+V and
# read through the field's menu (Shift+F10, then its letter); each checked
# through Copy. An unreadable clipboard opens the error box and changes
# nothing.
# Usage: colours_in.sh GROUND TOOL PROGRAM PICKER_POINTS
#   (under scripts/with-mutter or with-kwin)
set -euo pipefail
. "$(dirname "$0")/desk.sh"
ground=$1 tool=$2 program=$3 points=$4
desk_use "$ground" "$tool"

scratch log
scratch shots -d

picker_points "$points"

start() { desk_picker "$program" "$log" QT_QPA_PLATFORM="$1" LANG=C.UTF-8; }
menu_at() { desk_menu_at "$@" || fail "$platform: no menu opened at $1 $2"; }
drawn_if_mutter() { if [ "$ground" = mutter ]; then desk_drawn; fi; }
middle_changed() { desk_shot "$shots/now.png" "$middle" && ! cmp -s "$shots/middle.png" "$shots/now.png"; }
box_shows() { middle_changed || [ "$(drawn_if_mutter)" != "$drawn" ]; }
box_gone() { ! middle_changed && [ "$(drawn_if_mutter)" = "$drawn" ]; }

for platform in wayland xcb; do
    start "$platform"

    desk_put 'pigment { color rgb<0.8, 0.4, 0.2> }'
    desk_to "$swatch_mid_x" "$swatch_mid_y"
    menu_at "$swatch_mid_x" "$swatch_mid_y" desk_click right
    # Its one entry, under the click point.
    desk_to $((swatch_mid_x + 60)) $((swatch_mid_y + 11)); desk_click
    desk_copies 'color rgb<0.8, 0.4, 0.2>' "$platform: the clipboard's colour read by a click in the swatch's menu"

    desk_put 'background { colour srgbt <0.2, 0.4, 0.6, 0.5> }'
    desk_to "$swatch_mid_x" "$swatch_mid_y"
    menu_at "$swatch_mid_x" "$swatch_mid_y" desk_click right
    desk_key v
    desk_copies 'color rgbt<0.2, 0.4, 0.6, 0.5>' "$platform: the clipboard's colour read by the letter of the swatch's menu"

    desk_put '#declare Sky = color rgb <0.6, 0.2, 1>;'
    desk_to "$expression_x" "$expression_y"; desk_click
    desk_key ctrl+a ctrl+v Home
    menu_at "$caret_home_x" "$caret_home_y" desk_key shift+F10
    desk_key e
    desk_copies 'color rgb<0.6, 0.2, 1>' "$platform: the expression field's pasted scene line read by Shift+F10 and its letter"

    # Unreadable: the error box, closed with Return; then the window as it
    # was. KWin and XWayland put the box over the window's middle (the rows);
    # natively mutter puts it beside the window, where it widens what is
    # drawn over the desk.
    desk_put 'hello'
    desk_to "$swatch_mid_x" "$swatch_mid_y"
    menu_at "$swatch_mid_x" "$swatch_mid_y" desk_click right
    middle="$((left + 330)),$((top + 95)) 30x10"
    desk_shot "$shots/middle.png" "$middle"
    drawn=$(drawn_if_mutter)
    desk_to $((swatch_mid_x + 60)) $((swatch_mid_y + 11)); desk_click
    if await box_shows; then
        desk_key Return
        await box_gone || fail "$platform: the error box stays after Return"
    else
        fail "$platform: no error box for an unreadable clipboard"
    fi
    desk_copies 'color rgb<0.6, 0.2, 1>' "$platform: after the unreadable clipboard"

    desk_to "$quit_x" "$quit_y"; desk_click
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status'"
done

conclude "colours in on $ground" "$log"
