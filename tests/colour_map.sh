#!/usr/bin/env bash
# The colour-map dialog with the real program and the real pointer: opened
# from the swatch's menu, an entry added by a double click on the strip, its
# marker dragged, the entry coloured with the main window's slider, the map
# copied with the dialog's コピー, the picker quit; the clipboard must still
# hold exactly the map, and POV-Ray 3.7, rendering that very text as the strip
# shows a map, must give the strip's pixels as they were on the screen.
# Usage: colour_map.sh GROUND TOOL PROGRAM PICKER_POINTS MAP_POINTS SHOT_CHECK
#   GROUND x11 (under scripts/with-xvfb; TOOL unused, tests/xdesk.sh) or sway
#   (under scripts/with-sway -pointer TOOL, natively; tests/desk.sh)
set -euo pipefail
ground=$1 tool=$2 program=$3 points=$4 map_points=$5 shot_check=$6
here=$(dirname "$0")
# Qt gives every window but the main one the program's name after its own.
map_caption='カラーマップ — むにゃこカラーピッカー'

# The same few moves on either ground: pointer to output point X Y, buttons,
# the dialog's client area (mleft, mtop), pictures and the clipboard.
if [ "$ground" = x11 ]; then
    . "$here/xdesk.sh"
    start() { x_ready_picker "$program" "$log"; left=$X top=$Y; }
    move() { xdotool mousemove "$1" "$2"; }
    click() { if [ "${1:-left}" = right ]; then xdotool click 3; else xdotool click 1; fi; }
    double_click() { xdotool click --repeat 2 --delay 60 1; }
    press() { xdotool mousedown 1; }
    release() { xdotool mouseup 1; }
    shot() {
        local xy=${2% *}
        import -window root -crop "${2#* }+${xy%,*}+${xy#*,}" +repage "png:$1"
    }
    swatch_menu() {
        click right
        await x_shows menu
    }
    clipboard() { x_selection; }
    map_wid() { xwininfo -root -children 2>/dev/null | grep -F "\"$map_caption\":" | awk '{ print $1; exit }'; }
    map_shows() { [ -n "$(map_wid)" ]; }
    place_map() {
        local wid
        wid=$(map_wid)
        xdotool windowmove "$wid" 700 330
        map_placed() {
            eval "$(xdotool getwindowgeometry --shell "$wid")"
            [ "$X,$Y" = 700,330 ]
        }
        await map_placed || return 1
        mleft=$X mtop=$Y
    }
else
    . "$here/desk.sh"
    desk_use "$ground" "$tool"
    start() {
        desk_picker "$program" "$log" QT_QPA_PLATFORM=wayland
        # sway puts the title bar at the place asked for, the frame below it.
        swaymsg "[pid=$pid title=\"^むにゃこカラーピッカー\$\"] move position 20 20" >/dev/null
        picker_placed() { [ "$(desk_picker_frame | cut -d' ' -f1)" = 20 ]; }
        await picker_placed || { echo "FAIL: the window did not move"; exit 1; }
        local x y w h
        read -r x y w h <<<"$(desk_picker_frame)"
        left=$((x + (w - 536) / 2)) top=$((y + h - 195 - (w - 536) / 2))
    }
    move() { desk_move "$1" "$2"; }
    click() { desk_click "${1:-left}"; }
    double_click() { "$desk_tool" click left click left; }
    press() { "$desk_tool" press left; }
    release() { "$desk_tool" release left; }
    shot() { desk_shot "$1" "$2"; }
    swatch_menu() { desk_menu_at "$swatch_mid_x" "$swatch_mid_y" desk_click right; }
    clipboard() { timeout 5 wl-paste -n 2>/dev/null || true; }
    map_shows() { desk_window "$map_caption" >/dev/null; }
    place_map() {
        swaymsg "[pid=$pid title=\"^${map_caption%% *}\"] move position 20 320" >/dev/null
        map_placed() { [ "$(desk_window "$map_caption" | cut -d' ' -f1)" = 20 ]; }
        await map_placed || return 1
        local x y w h
        read -r x y w h <<<"$(desk_window "$map_caption")"
        mleft=$((x + (w - map_w) / 2)) mtop=$((y + h - map_h - (w - map_w) / 2))
    }
fi

scratch log
scratch work -d
picker_points "$points" 200
eval "$(QT_QPA_PLATFORM=offscreen "$map_points" 2>/dev/null)"

# Waits until the picture of AREA ("X,Y WxH") differs from the one taken before.
before() { shot "$work/before.png" "$1"; }
changed() { shot "$work/now.png" "$1" && ! cmp -s "$work/before.png" "$work/now.png"; }

start

# The swatch's menu at the pointer, then its entry.
move $((left + swatch_mid_x)) $((top + swatch_mid_y))
swatch_menu || fail "no menu opened on the swatch"
move $((left + swatch_mid_x + entry_d_x)) $((top + swatch_mid_y + entry_d_y))
click left
await map_shows || { fail "no dialog '$map_caption' opened from the swatch's menu"; conclude "$ground colour map" "$log"; }
place_map || { fail "the dialog did not move"; conclude "$ground colour map" "$log"; }

# A double click on the strip adds an entry, selected, its marker drawn.
markers="$((mleft + strip_x - 6)),$((mtop + marker_y - 7)) $((strip_w + 12))x14"
before "$markers"
move $((mleft + add_x)) $((mtop + add_y))
double_click
await changed "$markers" || fail "no marker came with the double click"

# Pressed at output point X0 Y0, moved in steps to X1 Y1 as a hand moves,
# released.
drag() {
    local i
    move "$1" "$2"
    press
    for i in $(seq 10); do
        move $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
        sleep 0.03
    done
    release
}

# Its marker dragged to about 0.3.
drag $((mleft + added_x)) $((mtop + marker_y)) $((mleft + drag_x)) $((mtop + marker_y))
# The main window's red slider to 200 colours the selected entry.
drag $((left + grab_x)) $((top + grab_y)) $((left + drop_x)) $((top + drop_y))

red=$(awk -v v="$lands" 'BEGIN { s = sprintf("%.6f", v / 255); sub(/0+$/, "", s); sub(/\.$/, "", s); print s }')
want=$(printf 'color_map {\n  [0 color rgb<0, 0, 0>]\n  [%s color rgb<%s, 0, 0>]\n  [1 color rgb<0, 0, 0>]\n}' \
    "$dragged" "$red")
clipboard_is() { [ "$(clipboard)" = "$want" ]; }
move $((mleft + map_copy_x)) $((mtop + map_copy_y))
click left
await clipboard_is || fail "the dialog's コピー gave '$(clipboard)', want '$want'"

strip_area="$((mleft + strip_x)),$((mtop + strip_y)) ${strip_w}x${strip_h}"
shot "$work/strip.png" "$strip_area"

move $((left + quit_x)) $((top + quit_y))
click left
finish "$pid"
[ "$status" = 0 ] || fail "Quit gave '$status', want exit code 0"
await clipboard_is || fail "after Quit the clipboard holds '$(clipboard)', want '$want'"

# What the clipboard kept, rendered by POV-Ray as the strip shows a map.
clipboard >"$work/map.txt"
"$shot_check" "$work/map.txt" "$work/strip.png" as_written || fail "POV-Ray does not render the copied map as the strip showed it"

conclude "$ground colour map" "$log"
