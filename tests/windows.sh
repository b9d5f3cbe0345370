#!/usr/bin/env bash
# The window as a desktop shows it, started as a user starts it (no platform
# chosen): where the compositor draws title bars (KWin) natively, with the
# compositor's title bar and no GL driver loaded; where it leaves them to the
# programs (GNOME's mutter) through XWayland, where the compositor draws a
# title bar for the fixed size the window asks for: no maximise and no resize
# among the actions it allows, the same least and largest size, no GL. Either
# way the client area is 536x195 under a title bar, the caption is the
# program's, and the program says nothing on start. Natively (asked for with
# QT_QPA_PLATFORM=wayland) on mutter Qt 6.4 draws its own title bar and loads
# GL for it: resident memory is printed beside XWayland's, for the record.
# Usage: windows.sh GROUND TOOL PROGRAM PICKER_POINTS SHOTS
#   (under scripts/with-mutter or with-kwin; tests/desk.sh)
set -euo pipefail
. "$(dirname "$0")/desk.sh"
ground=$1 tool=$2 program=$3 points=$4 shots=$5
desk_use "$ground" "$tool"
mkdir -p "$shots"
caption='むにゃこカラーピッカー'

scratch log

picker_points "$points"

start() { desk_picker "$program" "$log" "$@"; }
quit() {
    desk_to "$quit_x" "$quit_y"
    desk_click
    finish "$pid"
    [ "$status" = 0 ] || fail "$1: Quit gave '$status', want exit code 0"
}
# The X window of the picker, if it shows through XWayland.
x_window() { xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1 || true; }
gl_driver() { grep -cE '/(libEGL_|libGLX_)[^/]*$|/dri/|/libLLVM' "/proc/$pid/maps" || true; }
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

start
read -r _ _ width height <<<"$frame"
[ "$height" -ge $((195 + 20)) ] && [ "$width" -ge 536 ] && [ "$width" -le $((536 + 20)) ] ||
    fail "the frame is ${width}x$height: no title bar over a 536x195 client area"
[ ! -s "$log" ] || fail "the program printed: $(head -c 500 "$log")"
[ "$(gl_driver)" = 0 ] || fail "a GL driver is loaded"
desk_shot "$shots/$ground-window.png" "${frame%% *},$(cut -d' ' -f2 <<<"$frame") ${width}x$height"
window=$(x_window)
case $ground in
kwin)
    # KWin draws title bars: natively.
    [ -z "$window" ] || fail "the picker runs through XWayland, want natively"
    ;;
mutter)
    # mutter leaves title bars to natively running programs: XWayland.
    if [ -z "$window" ]; then
        fail "the picker runs natively, want through XWayland"
    else
        hints=$(xprop -id "$window" WM_NORMAL_HINTS)
        grep -q 'program specified minimum size: 536 by 195' <<<"$hints" &&
            grep -q 'program specified maximum size: 536 by 195' <<<"$hints" ||
            fail "the size hints are not 536x195 both ways: $hints"
        actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
        grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || fail "mutter allows no closing: $actions"
        ! grep -qE 'MAXIMIZE|RESIZE' <<<"$actions" || fail "mutter allows maximising or resizing: $actions"
    fi
    ;;
esac
xwayland_rss=
[ -n "$window" ] && xwayland_rss=$(rss)
quit "started as a user starts it"

if [ "$ground" = mutter ]; then
    start QT_QPA_PLATFORM=wayland
    [ -z "$(x_window)" ] || fail "with QT_QPA_PLATFORM=wayland the picker runs through XWayland"
    sleep 1
    echo "natively on mutter: frame $frame, $(rss) MB resident (through XWayland: ${xwayland_rss:-?} MB), GL driver loaded: $([ "$(gl_driver)" = 0 ] && echo no || echo yes)"
    quit "natively"
fi

conclude "the window on $ground"
