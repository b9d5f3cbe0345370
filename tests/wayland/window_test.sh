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
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3 shots=$4 entry=$5
caption='むにゃこカラーピッカー'
mkdir -p "$shots"
scratch log
scratch png
picker_points "$points"

# Starts the program on Qt platform PLATFORM in language LANG (default C),
# with further VARIABLE=VALUE settings; sets pid and window.
start() {
    spawn pid "$log" env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="${2:-C}" QT_QPA_PLATFORM="$1" "${@:3}" "$program"
    await sway_shows "$pid" "$caption" || { echo "FAIL: no window on $1"; cat "$log"; exit 1; }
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
decorated() { sway_shows "$pid" "$caption" && [ "$(fact .border)" = normal ]; }
await -t 5 decorated || fail "sway draws border '$(fact .border)', want its title bar"
# The first frame may still be on its way, and the window's place moves
# while sway settles its decoration: the shot once two in a row agree, taken
# where sway says the window is each time.
shot=$shots/wayland-window.png
rm -f "$shot"
shot_area=
settled() {
    sway_shows "$pid" "$caption" && grim -g "$(client_area)" "$png" || return 1
    [ "$(client_area)" = "$shot_area" ] && cmp -s "$png" "$shot" && return 0
    shot_area=$(client_area)
    mv "$png" "$shot"
    return 1
}
await -t 5 settled || true
[ -s "$shot" ] || fail "no screenshot natively"
[ ! -s "$log" ] || fail "natively the program printed: $(head -c 500 "$log")"
press_at "$quit_x" "$quit_y"
finish "$pid"
[ "$status" = 0 ] || fail "Quit natively gave '$status', want exit code 0"
park

# The same program under XWayland draws exactly the same pixels.
start xcb
check_window xcb xwayland
class=$(fact .window_properties.class)
[ "$class" = "$(sed -n 's/^StartupWMClass=//p' "$entry")" ] || fail "XWayland: class '$class' is not the desktop entry's"
# The first frame may still be on its way.
differing=
as_natively() {
    grim -g "$(client_area)" "$shots/xwayland-window.png" || return 1
    differing=$(compare -metric AE "$shots/wayland-window.png" "$shots/xwayland-window.png" null: 2>&1 || true)
    [ "$differing" = 0 ]
}
await -t 5 as_natively || true
if [ -z "$differing" ]; then
    fail "no screenshot under XWayland"
elif [ "$differing" != 0 ]; then
    fail "natively and under XWayland $differing pixels differ"
fi
swaymsg "[pid=$pid] kill" >/dev/null
finish "$pid"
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
    finish "$pid"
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
        await sway_shows "$pid" "$caption" || break
        press_at "$choose_x" "$choose_y"
        if await sway_shows "$pid" "$title"; then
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
    await sway_shows "$pid" "$caption" || fail "LANG=$lang: the window is gone"
    swaymsg "[pid=$pid] kill" >/dev/null
    finish "$pid"
    [ "$status" = 0 ] || fail "LANG=$lang: closing natively gave '$status', want exit code 0"
done

conclude "Wayland window"
