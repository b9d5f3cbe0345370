#!/usr/bin/env bash
# The real program in a real Wayland session (run through scripts/with-sway on
# a 1280x1024 output), natively and under XWayland: the window is a floating
# xdg-shell (or XWayland) window of exactly the client size with the Japanese
# caption, named after the desktop entry (app_id natively, class under
# XWayland); it draws the same pixels on both and says nothing on start;
# natively it loads no GL driver unless the user asks Qt for one; its colour
# dialog speaks the user's language; the Quit button and the compositor's
# close both end it with exit code 0.
# Leaves screenshots in SHOTS for a person to look at.
# Usage: window_test.sh PROGRAM POINTER PICKER_POINTS SHOTS_DIR DESKTOP_ENTRY
#        (under scripts/with-sway -pointer POINTER)
set -euo pipefail
. "$(dirname "$0")/../finish.sh"
. "$(dirname "$0")/press.sh"
program=$1 pointer=$2 points=$3 shots=$4 entry=$5
caption='むにゃこカラーピッカー'
mkdir -p "$shots"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

log=$(mktemp)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -f "$log" "$log.png"; }
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"

# The program's window named NAME as sway sees it, one JSON object, or nothing.
view() {
    swaymsg -t get_tree | jq -c --argjson pid "$pid" --arg name "$1" \
        'first(.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")))'
}

# Waits up to 10 s for the window named NAME to show; sets window (the view).
await() {
    for _ in $(seq 100); do
        window=$(view "$1")
        [ -n "$window" ] && [ "$(jq '.geometry.width' <<<"$window")" != 0 ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the program on Qt platform PLATFORM in language LANG (default C),
# with further VARIABLE=VALUE settings; sets pid and window.
start() {
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="${2:-C}" QT_QPA_PLATFORM="$1" "${@:3}" "$program" >"$log" 2>&1 &
    pid=$!
    await "$caption" || { echo "FAIL: no window on $1"; cat "$log"; exit 1; }
}
fact() { jq -r "$1" <<<"$window"; }

# The client area on the output: the container's place plus the window's place in it.
area() { fact '"\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y) \(.geometry.width)x\(.geometry.height)"'; }
# Clicks the button at client point X Y of the window (press.sh).
click() {
    local left top
    read -r left top < <(fact '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"')
    press $((left + $1)) $((top + $2))
}
# The pointer waits in the corner, off every window and out of the shots.
park() { "$pointer" move 0 0; }

check_window() {
    local platform=$1 shell=$2
    [ "$(fact .shell)" = "$shell" ] || fail "$platform: shell $(fact .shell), want $shell"
    [ "$(fact .type)" = floating_con ] || fail "$platform: a tiled window, want a floating one"
    [ "$(fact '"\(.geometry.width)x\(.geometry.height)"')" = 536x195 ] ||
        fail "$platform: size $(fact '"\(.geometry.width)x\(.geometry.height)"'), want 536x195"
}

# Natively.
park
start wayland
check_window wayland xdg_shell
# Docks find the menu entry, its icon and name by the app_id.
id=$(basename "$entry" .desktop)
[ "$(fact .app_id)" = "$id" ] || fail "app_id '$(fact .app_id)', want the desktop entry's id '$id'"
# sway draws the title bar; Qt draws none of its own. The window may show
# before sway has settled how it is decorated.
for _ in $(seq 50); do
    [ "$(fact .border)" = normal ] && break
    sleep 0.1
    window=$(view "$caption")
done
[ "$(fact .border)" = normal ] || fail "sway draws border '$(fact .border)', want its title bar"
# The first frame may still be on its way, and the window's place moves
# while sway settles its decoration: the shot once two in a row agree, taken
# where sway says the window is each time.
shot=$shots/wayland-window.png
rm -f "$shot"
shot_area=
for _ in $(seq 50); do
    window=$(view "$caption")
    grim -g "$(area)" "$log.png" || fail "no screenshot natively"
    [ "$(area)" = "$shot_area" ] && cmp -s "$log.png" "$shot" && break
    shot_area=$(area)
    mv "$log.png" "$shot"
    sleep 0.1
done
rm -f "$log.png"
[ ! -s "$log" ] || fail "natively the program printed: $(head -c 500 "$log")"
click "$quit_x" "$quit_y"
finish
[ "$status" = 0 ] || fail "Quit natively gave '$status', want exit code 0"
park

# The same program under XWayland draws exactly the same pixels.
start xcb
check_window xcb xwayland
class=$(fact .window_properties.class)
[ "$class" = "$(sed -n 's/^StartupWMClass=//p' "$entry")" ] || fail "XWayland: class '$class' is not the desktop entry's"
# The first frame may still be on its way.
for _ in $(seq 50); do
    grim -g "$(area)" "$shots/xwayland-window.png" || fail "no screenshot under XWayland"
    differing=$(compare -metric AE "$shots/wayland-window.png" "$shots/xwayland-window.png" null: 2>&1 || true)
    [ "$differing" = 0 ] && break
    sleep 0.1
done
[ "$differing" = 0 ] || fail "natively and under XWayland $differing pixels differ"
swaymsg "[pid=$pid] kill" >/dev/null
finish
[ "$status" = 0 ] || fail "closing under XWayland gave '$status', want exit code 0"

# The window is drawn into shared memory; a GL driver (a vendor EGL or GLX
# library, a DRI driver, LLVM for software GL) is loaded only when the user
# asks Qt for GL buffers or for Qt's own title bars.
gl_driver() { grep -cE '/(libEGL_|libGLX_)[^/]*$|/dri/|/libLLVM' "/proc/$pid/maps" || true; }
# what the user set                                     GL driver loaded
rows=(
    "-                                                  no"
    "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=wayland-egl   yes"
    "QT_WAYLAND_DISABLE_WINDOWDECORATION=0              yes"
)
for row in "${rows[@]}"; do
    read -r setting want <<<"$row"
    if [ "$setting" = - ]; then start wayland; else start wayland C "$setting"; fi
    got=no
    [ "$(gl_driver)" = 0 ] || got=yes
    [ "$got" = "$want" ] || fail "with $setting a GL driver loaded: $got, want $want"
    [ ! -s "$log" ] || fail "with $setting the program printed: $(head -c 500 "$log")"
    swaymsg "[pid=$pid] kill" >/dev/null
    finish
done

# Qt's colour dialog in the desktop's language (Qt's own translation of its
# title, followed by the program's name as Qt titles every window); the
# window's caption stays as it is. Closing the dialog leaves the window; the
# compositor's close then ends the program.
for row in "ja_JP.UTF-8 色を選択 — $caption" "C Select Color — $caption"; do
    read -r lang title <<<"$row"
    park
    start wayland "$lang"
    # On a loaded machine a click can come before the window has taken in the
    # pointer and be lost; a click on a window the dialog already blocks does
    # nothing.
    shown=
    for _ in 1 2 3; do
        await "$caption" || break
        click "$choose_x" "$choose_y"
        if await "$title"; then
            shown=1
            break
        fi
        park
    done
    if [ -n "$shown" ]; then
        swaymsg "[con_id=$(fact .id)] kill" >/dev/null
    else
        fail "LANG=$lang: no colour dialog titled '$title'"
    fi
    await "$caption" || fail "LANG=$lang: the window is gone"
    swaymsg "[pid=$pid] kill" >/dev/null
    finish
    [ "$status" = 0 ] || fail "LANG=$lang: closing natively gave '$status', want exit code 0"
done

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "Wayland window checks passed"
