# Sourced by the real-display tests that run on more than one Wayland desktop:
# the same verbs on every ground, so that one script proves the picker on
# sway, GNOME's mutter and KDE's KWin.
#
# desk_use GROUND TOOL   sway (TOOL: tests/wayland/pointer, with wtype and
#                        grim), mutter (TOOL: tests/mutter's mutter_desk) or
#                        kwin (TOOL: tests/kwin's kwin_desk)
# desk_move X Y          the pointer to output point X Y
# desk_click [BUTTON]    left (default), right or middle, where the pointer is
# desk_key COMBO...      xkb key names joined by +: ctrl+c, shift+F10, Tab
# desk_type TEXT         ASCII text, typed
# desk_shot FILE [AREA]  a PNG of the output or of AREA, "X,Y WxH"
# desk_window TITLE      prints "X Y W H" of the window with that caption as
#                        drawn (title bar and borders included); status 1
#                        when there is none
# desk_picker, desk_to, desk_menu_at: the picker started, pointed at and its
#                        menus awaited (below)
# desk_put TEXT          another program's TEXT on the clipboard (wl-copy),
#                        awaited
# desk_copies TEXT WHAT  Copy clicked over another program's text; fails the
#                        check WHAT unless the clipboard then holds TEXT
#
# Each verb has reached the compositor when it returns; what a client does
# with it comes after, so a check waits for its effect (await, from
# tests/common.sh, which this sources).

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

desk_use() {
    desk_ground=$1 desk_tool=$2
    scratch desk_dir -d
    # mutter keeps no list of native windows; they are found against a
    # picture of the empty desk, taken now, before any window shows.
    if [ "$desk_ground" = mutter ]; then
        desk_shot "$desk_dir/empty.png"
    fi
}

# The picker (PROGRAM) started with VARIABLE=VALUE settings (QT_QPA_PLATFORM
# unset unless among them), its output in LOG; once its window shows, sets
# pid, frame ("X Y W H" as drawn) and left and top, the client area's place
# (every ground's frame is as wide at the bottom as at the sides). Ends the
# test when no window shows. The picker is the first window a test shows:
# where mutter's tool misses a native window (it reads mutter's log, which
# lags under load), the picker is what is drawn over the empty desk.
desk_picker() {
    local program=$1 log=$2 x y w h
    shift 2
    spawn pid "$log" env -u QT_QPA_PLATFORM "$@" "$program"
    if ! await desk_picker_frame >/dev/null; then
        echo "FAIL: no window with ${*:-no settings}"
        cat "$log"
        exit 1
    fi
    frame=$(desk_picker_frame)
    read -r x y w h <<<"$frame"
    left=$((x + (w - 536) / 2)) top=$((y + h - 195 - (w - 536) / 2))
}
desk_picker_frame() {
    desk_window "むにゃこカラーピッカー" || { [ "$desk_ground" = mutter ] && desk_drawn; }
}
# The pointer to client point X Y of the picker.
desk_to() { desk_move $((left + $1)) $((top + $2)); }

# Runs COMMAND, which opens a menu at the picker's client point X Y, and waits
# until the menu shows below and right of it; status 1 when it does not.
desk_menu_at() {
    local x=$1 y=$2 area
    shift 2
    area="$((left + x)),$((top + y)) 60x30"
    desk_shot "$desk_dir/before.png" "$area"
    "$@"
    await desk_area_changed "$area"
}
desk_area_changed() { desk_shot "$desk_dir/now.png" "$1" && ! cmp -s "$desk_dir/before.png" "$desk_dir/now.png"; }

# The pointer verbs are the same on every ground's tool.
desk_move() { "$desk_tool" move "$1" "$2"; }
desk_click() { "$desk_tool" click "${1:-left}"; }

desk_key() {
    local combo
    case $desk_ground in
    sway)
        for combo in "$@"; do
            local keys args=() key
            IFS=+ read -r -a keys <<<"$combo"
            for key in "${keys[@]:0:${#keys[@]}-1}"; do
                case $key in
                super) args+=(-M logo) ;;
                *) args+=(-M "$key") ;;
                esac
            done
            args+=(-k "${keys[-1]}")
            for key in "${keys[@]:0:${#keys[@]}-1}"; do
                case $key in
                super) args+=(-m logo) ;;
                *) args+=(-m "$key") ;;
                esac
            done
            wtype "${args[@]}"
        done
        ;;
    *) "$desk_tool" key "$@" ;;
    esac
}

desk_type() {
    case $desk_ground in
    sway) wtype "$1" ;;
    *) "$desk_tool" type "$1" ;;
    esac
}

desk_shot() {
    case $desk_ground in
    sway)
        if [ $# -ge 2 ]; then grim -g "$2" "$1"; else grim "$1"; fi
        ;;
    *)
        if [ $# -ge 2 ]; then "$desk_tool" shot "$1" "${2% *}" "${2#* }"; else "$desk_tool" shot "$1"; fi
        ;;
    esac
}

desk_window() {
    case $desk_ground in
    sway)
        local found
        found=$(swaymsg -t get_tree | jq -r --arg name "$1" \
            'first(.. | objects | select(.name == $name and (.type == "con" or .type == "floating_con") and .rect.width > 0)
             | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)")')
        [ -n "$found" ] && [ "$found" != null ] || return 1
        echo "$found"
        ;;
    mutter) "$desk_tool" window "$1" 2>/dev/null ;;
    *) "$desk_tool" window "$1" ;;
    esac
}

# What is drawn over mutter's empty desk (the windows a test shows), as
# "X Y W H"; the desk's gradient comes back dithered a little differently.
desk_drawn() {
    local box x y w h
    desk_shot "$desk_dir/drawn.png" || return 1
    # compare's status says whether the pictures differ.
    box=$({ compare -fuzz 1% "$desk_dir/empty.png" "$desk_dir/drawn.png" -compose src \
        -highlight-color white -lowlight-color black png:- 2>/dev/null || true; } |
        convert - -trim -format '%X %Y %w %h' info: 2>/dev/null) || return 1
    read -r x y w h <<<"${box//+/}"
    [ "${w:-0}" -ge 100 ] && [ "${h:-0}" -ge 100 ] || return 1
    echo "$x $y $w $h"
}

# Whether the clipboard holds exactly TEXT (wl-paste; a keeper that hangs
# fails the check rather than the test).
desk_clipboard_is() { [ "$(timeout 5 wl-paste -n 2>/dev/null)" = "$1" ]; }

desk_put() {
    printf '%s' "$1" | wl-copy
    await desk_clipboard_is "$1" || fail "'$1' never reached the clipboard"
}
# KWin 5.27 leaves the keyboard nowhere once a menu or a drag that took it has
# ended, and gives it back only on the next key: a click alone would copy
# without the keyboard, which KWin refuses. The Shift key, which does nothing
# in the window, stands for the user's next key.
desk_copies() {
    desk_put '(before Copy)'
    desk_key Shift_L
    desk_to "$copy_x" "$copy_y"
    desk_click
    await desk_clipboard_is "$1" ||
        fail "$2: Copy gives '$(timeout 5 wl-paste -n 2>/dev/null)', want '$1'"
}
