# Sourced by the test scripts run under scripts/with-sway: windows as sway
# sees them, the virtual pointer's clicks ($pointer) on the picker, the
# clipboard read with wl-paste, and the words the helper clients write. It
# sources tests/common.sh.
#
# sway_window PID NAME    prints process PID's window captioned NAME, one
#                         JSON object, once it has a size; status 1 if none
# sway_shows PID NAME     the same, silently, into window (for await)
# sway_ids PID NAME       the ids of all of PID's windows captioned NAME
# fact QUERY              jq QUERY of $window, raw
# client_origin           $window's client area's top left on the output, "X Y"
# client_area             $window's client area on the output, "X,Y WxH"
# sway_place PID NAME X Y awaits that window, moves it to output point X Y
#                         and sets left and top, its client area's place,
#                         once sway has moved it; status 1 when it fails
# light X Y, press X Y    the pointer onto (and a click on) the button at
#                         output point X Y, once the button lights up
# press_at X Y            press at client point X Y of $window
# wl_paste ARGS...        wl-paste, given up after 10 s
# pasted                  the clipboard's text, or nothing
# copied X Y WAS          Copy clicked in the picker whose client area is at
#                         X Y; prints the clipboard once it no longer holds
#                         WAS (or after 10 s)
# read_clipboard_colour X Y
#                         the swatch's menu entry that reads the clipboard's
#                         colour, chosen in the picker at X Y; status 1
#                         when no menu opened
# clear_clipboard         ends whatever keeper a failed case left
# running PID, gone PID   whether PID runs (a zombie counts as gone)
# said WORD FILE          whether FILE holds the line WORD
# idle_pipes PID FILE     idle_reader PID (its output in FILE) reports its
#                         pipes in the order it asked; sets pipes, a word each

. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

sway_tree() {
    swaymsg -t get_tree | jq -c -r --argjson pid "$1" --arg name "$2" \
        'def views: .. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con"));
         '"$3"
}
sway_window() {
    local found
    found=$(sway_tree "$1" "$2" 'first(views | select(.geometry.width > 0))')
    [ -n "$found" ] && echo "$found"
}
sway_shows() { window=$(sway_window "$1" "$2"); }
sway_ids() { sway_tree "$1" "$2" 'views | .id'; }
fact() { jq -r "$1" <<<"$window"; }
client_origin() { fact '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"'; }
client_area() { fact '"\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y) \(.geometry.width)x\(.geometry.height)"'; }

sway_place() {
    local pid=$1 name=$2 x=$3 y=$4
    await sway_shows "$pid" "$name" || return 1
    swaymsg "[pid=$pid] move position $x $y" >/dev/null
    sway_moved() { sway_shows "$pid" "$name" && [ "$(fact '.rect.x + .window_rect.x')" -ge "$x" ] &&
        [ "$(fact '.rect.x + .window_rect.x')" -lt $((x + 10)) ]; }
    await sway_moved || return 1
    read -r left top < <(client_origin)
}

# What comes before the window has taken in the pointer's arrival is lost
# (seen right after the window maps, more often on a loaded machine); the
# button shows it has by lighting up. The pointer must come from elsewhere,
# or the button never lights up.
shot_sum() { grim -g "$1" -t ppm - | md5sum; }
shot_differs() { [ "$(shot_sum "$1")" != "$2" ]; }
light() {
    local area before
    area="$(($1 - 20)),$(($2 - 6)) 40x12"
    before=$(shot_sum "$area")
    "$pointer" move "$1" "$2"
    await -t 5 shot_differs "$area" "$before" || true
}
press() {
    light "$1" "$2"
    "$pointer" click
}
press_at() {
    local left top
    read -r left top < <(client_origin)
    press $((left + $1)) $((top + $2))
}

wl_paste() { timeout 10 wl-paste "$@"; }
pasted() { wl_paste -n 2>/dev/null || true; }
clipboard_not() { [ "$(pasted)" != "$1" ]; }
copied() {
    press $(($1 + copy_x)) $(($2 + copy_y))
    await clipboard_not "$3" || true
    pasted
}
# The menu opens below and right of the click, its one entry under the
# click point. (Its letter through wtype is not reliable: the session holds
# no keyboard, so wtype's is the seat's first and Qt may bind it only after
# the key; when it goes, Qt sees the keyboard leave and closes the menu.)
read_clipboard_colour() {
    local x=$(($1 + swatch_mid_x)) y=$(($2 + swatch_mid_y)) area before
    area="$((x + 20)),$((y + 4)) 80x14"
    before=$(shot_sum "$area")
    "$pointer" move "$x" "$y" wait 100 click right
    await shot_differs "$area" "$before" || return 1
    "$pointer" move $((x + 60)) $((y + 11)) wait 200 click
}
clear_clipboard() { timeout 5 wl-copy --clear 2>/dev/null || true; }

running() { [ -e "/proc/$1" ] && ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat" 2>/dev/null; }
gone() { ! running "$1"; }
said() { grep -qsFx "$1" "$2"; }
lines_over() { [ "$(wc -l <"$1")" -gt "$2" ]; }
idle_pipes() {
    local lines
    lines=$(wc -l <"$2")
    kill -USR1 "$1"
    await -t 5 lines_over "$2" "$lines" || true
    read -ra pipes < <(tail -n 1 "$2")
}
