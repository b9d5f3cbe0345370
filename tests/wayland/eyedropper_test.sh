#!/usr/bin/env bash
# The colour dialog's eyedropper in a real Wayland session (run through
# scripts/with-sway), natively and under XWayland, with a stand-in desktop
# portal on a private session bus: Alt+P (Qt's Japanese label
# "スクリーンの色を取得(&P)") asks the portal, a cancel changes nothing, a picked
# colour fills the dialog, and accepting it fills the rows, read back through
# Copy and the clipboard. Under XWayland input goes through X (xdotool): the
# XWayland dialog here saw neither the virtual pointer's clicks nor wtype's
# keys. Natively the button the program adds draws exactly as
# Qt's own does under XWayland.
# Usage: eyedropper_test.sh PROGRAM POINTER PICKER_POINTS STAND_IN BUS_CONFIG SHOTS_DIR
#        (under scripts/with-sway -pointer POINTER)
set -euo pipefail
. "$(dirname "$0")/sway.sh"
program=$1 pointer=$2 points=$3 stand_in=$4 bus_config=$5 shots=$6
caption='むにゃこカラーピッカー'
title="色を選択 — $caption"
mkdir -p "$shots"
scratch work -d

dbus-daemon --config-file="$bus_config" --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/bus-pid"
at_exit stop "$(cat "$work/bus-pid")"
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
export DBUS_SESSION_BUS_ADDRESS

picker_points "$points"

# Clicks the button at client point X Y of the window; under XWayland
# through X itself, like the keys below; natively once the button lights up
# (press_at). The pointer then leaves for the corner.
click() {
    if [ "$platform" = xcb ]; then
        local left top
        read -r left top < <(client_origin)
        xdotool mousemove $((left + $1)) $((top + $2)) click 1 mousemove 0 0
    else
        press_at "$1" "$2"
        "$pointer" move 0 0
    fi
}
# The clipboard's text, from X under XWayland.
clipboard() {
    if [ "$platform" = xcb ]; then
        xclip -o -selection clipboard 2>/dev/null || true
    else
        pasted
    fi
}
# Alt+KEY, then the given further keys, to the focused window.
alt() {
    local key=$1; shift
    if [ "$platform" = xcb ]; then
        xdotool key --delay 150 "alt+$key" "$@"
    else
        wtype -s 150 -M alt "$key" -m alt
        for key; do wtype -s 150 -k "$key"; done
    fi
}
# Whether the stand-in portal's log holds COUNT lines matching PATTERN.
asked() { [ "$(grep -s -c -E "$2" "$work/portal.log" || true)" -ge "$1" ]; }

# XWayland first: once wtype has typed, XWayland holds wtype's keymap and
# reads X's own keys (xdotool) wrongly.
first=
# Once the portal's answer has shown the button, the dialog stays as it is:
# the shot matches the first platform's, or (the first time) the one before.
steady() {
    sway_shows "$pid" "$title" && grim -g "$(client_area)" "$shot" || return 1
    if [ -n "$first" ]; then
        [ "$(compare -metric AE "$first" "$shot" null: 2>&1 || true)" = 0 ]
    else
        [ -n "$previous" ] && cmp -s "$previous" "$shot" && return 0
        previous=$work/previous.png
        cp "$shot" "$previous"
        return 1
    fi
}
dialog_gone() { ! sway_window "$pid" "$title" >/dev/null; }
rows_given() { text=$(clipboard); [ "$text" = 'color rgb<0.2, 0.4, 0.6>' ]; }
for platform in xcb wayland; do
    spawn portal "$work/portal.log" "$stand_in" cancel 0.2,0.4,0.6
    await asked 1 '^ready$' || { fail "$platform: the stand-in portal did not start"; continue; }

    spawn pid "$work/log" env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=$platform "$program"
    await sway_shows "$pid" "$caption" || { fail "$platform: no window"; cat "$work/log"; exit 1; }
    click "$choose_x" "$choose_y"
    # The native colour dialog is slow to come under a sanitizer on a busy
    # machine: it gets twice the usual time.
    await -t 20 sway_shows "$pid" "$title" || { fail "$platform: no colour dialog titled '$title'"; continue; }
    await asked 1 '^version$' || fail "$platform: the dialog did not ask the portal's version"

    shot=$shots/eyedropper-$platform.png
    previous=
    await -t 5 steady || true
    if [ -n "$first" ]; then
        differing=$(compare -metric AE "$first" "$shot" null: 2>&1 || true)
        [ "$differing" = 0 ] || fail "the dialog natively and under XWayland: $differing pixels differ"
    fi
    first=$shot

    alt p
    await asked 1 '^pick ' || fail "$platform: Alt+P did not ask the portal"
    alt p
    await asked 2 '^pick ' || fail "$platform: the second Alt+P did not ask the portal"
    case $platform in
        wayland) parent='-' ;;
        xcb) parent='x11:[0-9a-f]+' ;;
    esac
    [ "$(grep -c -E "^pick $parent povcolor[0-9]+$" "$work/portal.log")" = 2 ] ||
        fail "$platform: the portal was asked as $(grep '^pick ' "$work/portal.log" | tr '\n' ';'), want parent '$parent'"

    # Accept from the HTML field (Alt+H): Return there is the dialog's OK.
    alt h Return
    await sway_shows "$pid" "$caption" || { fail "$platform: the window is gone after the dialog"; continue; }
    await -t 5 dialog_gone || true
    click "$copy_x" "$copy_y"
    text=
    await -t 5 rows_given || fail "$platform: the rows give '$text', want 'color rgb<0.2, 0.4, 0.6>'"

    # Under XWayland Quit, so that a sanitizer build checks the exit too.
    # Natively Qt 6.4's Wayland plugin leaves its clipboard data and protocol
    # objects behind at exit, which a sanitizer build would blame on us.
    if [ "$platform" = wayland ]; then
        stop "$pid"
        stop "$portal"
        continue
    fi
    click "$quit_x" "$quit_y"
    finish "$pid"
    [ "$status" = 0 ] || { fail "$platform: Quit gave '$status', want exit code 0"; cat "$work/log"; stop "$pid"; }
    stop "$portal"
done

conclude "Wayland eyedropper"
