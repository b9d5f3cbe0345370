#!/usr/bin/env bash
# The program's Wayland start-up choice against a real compositor: Qt is told
# to skip its own title bar (and with it the GL driver) only where the
# compositor draws title bars, only when Qt will use Wayland, never over a
# setting the user made, and silently.
# Where the compositor leaves title bars to its clients and XWayland is there,
# Qt is told to take XWayland first, unless the user chose a platform.
# Usage: startup_test.sh PREPARE_WAYLAND DEFAULT
#   (under scripts/with-sway, DEFAULT "1 unset", or scripts/with-weston, which
#   runs no XWayland, DEFAULT "unset unset")
set -euo pipefail
. "$(dirname "$0")/../common.sh"
prepare=$1 default=$2
scratch err

# Qt is left: QT_WAYLAND_DISABLE_WINDOWDECORATION and QT_QPA_PLATFORM.
decoration=${default% *}
if [ "$decoration" = 1 ]; then xwayland="1 unset"; else xwayland="unset xcb;wayland"; fi
# settings (- for none; VAR= unsets VAR)          what Qt is left
rows=(
    "-                                                $default"
    "QT_QPA_PLATFORM=wayland                          $decoration wayland"
    "QT_QPA_PLATFORM=wayland;xcb                      $decoration wayland;xcb"
    "QT_QPA_PLATFORM=xcb                              unset xcb"
    "DISPLAY=:7                                       $xwayland"
    "DISPLAY=:7 QT_QPA_PLATFORM=wayland               $decoration wayland"
    "DISPLAY=:7 QT_WAYLAND_DECORATION=bradient        unset unset"
    "QT_WAYLAND_DISABLE_WINDOWDECORATION=0            0 unset"
    "QT_WAYLAND_DECORATION=bradient                   unset unset"
    "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=wayland-egl unset unset"
    "WAYLAND_DISPLAY=                                 unset unset"
    "WAYLAND_DISPLAY= XDG_RUNTIME_DIR=                unset unset"
)
for row in "${rows[@]}"; do
    read -r -a words <<<"$row"
    want="${words[-2]} ${words[-1]}"
    settings=("${words[@]:0:${#words[@]}-2}")
    args=(-u QT_QPA_PLATFORM -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u QT_WAYLAND_DECORATION
          -u QT_WAYLAND_CLIENT_BUFFER_INTEGRATION -u DISPLAY)
    for setting in "${settings[@]}"; do
        case $setting in
        -) ;;
        *=) args+=(-u "${setting%=}") ;;
        *) args+=("$setting") ;;
        esac
    done
    got=$(env "${args[@]}" "$prepare" 2>"$err")
    [ "$got" = "$want" ] || fail "${settings[*]}: Qt is left '$got', want '$want'"
    [ ! -s "$err" ] || fail "${settings[*]}: printed $(head -c 300 "$err")"
done

conclude "Wayland start-up"
