# Sourced by the real-display tests under a real X server (scripts/with-xvfb):
# the verbs that drive the picker there, with real input (xdotool) and the
# real selections (xclip), over tests/common.sh, which this sources.
#
# x_picker PROGRAM LOG [COMMAND...]
#                       starts PROGRAM (through COMMAND..., such as env
#                       LANG=C.UTF-8, when given), its output in LOG; once its
#                       window maps, sets pid, wid and X and Y, the client
#                       area's place. Ends the test when no window maps
# x_ready_picker PROGRAM LOG
#                       x_picker with LANG=C.UTF-8, the window moved to the
#                       top right (700, 40), clear of other programs' windows
#                       at the top left, and ready: Copy has copied
# x_kind_of ID          window, box (a dialog) or menu (override-redirect)
#                       for a viewable window, nothing otherwise
# x_windows KIND        the picker's viewable windows of that kind, one id a
#                       line: the window, its menus and its boxes all carry
#                       its caption
# x_shows KIND, x_gone KIND
# x_at X Y              the screen point of the picker's client point X Y
# x_click X Y [BUTTON]  a click there, button 1 unless told
# x_drag X0 Y0 X1 Y1    the pointer's drag between screen points, pressed,
#                       moved in steps as a hand moves, released
# x_selection [NAME]    the text of selection NAME (clipboard unless told),
#                       or nothing; a reply that never comes ends it in 10 s
# x_offer NAME TEXT     xclip serves TEXT (printf %b escapes) as selection
#                       NAME until another program takes it; returns once it
#                       is served, and fails the check otherwise
# x_copied WAS          Copy clicked; what it then put on the clipboard,
#                       which held WAS before (WAS if nothing came)

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

x_caption='むにゃこカラーピッカー'

x_picker() {
    local program=$1 log=$2
    shift 2
    spawn pid "$log" "$@" "$program"
    if ! await x_shows window; then
        echo "FAIL: the window never mapped"
        cat "$log"
        exit 1
    fi
    wid=$(x_windows window | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

x_ready_picker() {
    x_picker "$1" "$2" env LANG=C.UTF-8
    xdotool windowmove "$wid" 700 40
    x_placed() { eval "$(xdotool getwindowgeometry --shell "$wid")"; [ "$X,$Y" = 700,40 ]; }
    await x_placed || { echo "FAIL: the window did not move"; exit 1; }
    # A click while the program is still starting may be lost: up to three.
    local try
    for try in 1 2 3; do
        x_offer clipboard '(before the first copy)'
        if [ "$(x_copied '(before the first copy)')" = 'color rgb<0, 0, 0>' ]; then
            stop "$x_offer_pid"
            return 0
        fi
    done
    echo "FAIL: Copy never copied"
    cat "$2"
    exit 1
}

# xdotool's search at times misses a menu that shows; xwininfo lists it.
x_kind_of() {
    local info type
    info=$(xwininfo -id "$1" 2>/dev/null || true)
    [[ "$info" == *'Map State: IsViewable'* ]] || return 0
    type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null || true)
    if [[ "$info" == *'Override Redirect State: yes'* ]]; then
        echo menu
    elif [[ "$type" == *'= _NET_WM_WINDOW_TYPE_DIALOG'* ]]; then
        echo box
    else
        echo window
    fi
}
x_windows() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk -v name="\"$x_caption\":" '$2 == name { print $1 }'); do
        [ "$(x_kind_of "$w")" = "$1" ] && echo "$w"
    done
    return 0
}
x_shows() { [ -n "$(x_windows "$1")" ]; }
x_gone() { ! x_shows "$1"; }

x_at() { echo $((X + $1)) $((Y + $2)); }
x_click() { xdotool mousemove $(x_at "$1" "$2") click "${3:-1}"; }

# One xdotool for the whole drag: a process for each step is slow on a loaded
# machine.
x_drag() {
    local steps=() i
    for i in $(seq 20); do
        steps+=(mousemove $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20)) sleep 0.03)
    done
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 "${steps[@]}" sleep 0.2 mouseup 1
}

x_selection() { timeout 10 xclip -o -selection "${1:-clipboard}" 2>/dev/null || true; }

# Compared as bytes: the shell would drop a NUL.
x_bytes() { od -An -tx1 | tr -d ' \n'; }
x_served() { [ "$(x_selection "$1" | x_bytes)" = "$(printf '%b' "$2" | x_bytes)" ]; }
x_offer_pid=
x_offer() {
    stop "$x_offer_pid"
    spawn x_offer_pid /dev/null sh -c 'printf "%b" "$2" | exec xclip -i -selection "$1" -quiet' sh "$1" "$2"
    await x_served "$1" "$2" || fail "xclip never offered '$2' as $1"
}

x_copied() {
    x_click "$copy_x" "$copy_y"
    x_changed() { [ "$(x_selection)" != "$1" ]; }
    await x_changed "$1" || true
    x_selection
}
