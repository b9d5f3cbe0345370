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
program=$1 pointer=$2 points=$3 stand_in=$4 bus_config=$5 shots=$6
caption='むにゃこカラーピッカー'
title="色を選択 — $caption"
mkdir -p "$shots"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
pid= portal= bus=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$portal" ] && kill "$portal" 2>/dev/null || true
    [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

dbus-daemon --config-file="$bus_config" --fork --print-address=3 --print-pid=4 3>"$work/address" 4>"$work/bus-pid"
bus=$(cat "$work/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
export DBUS_SESSION_BUS_ADDRESS

. "$(dirname "$0")/press.sh"
eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"

# The program's window named NAME as sway sees it, one JSON object, or nothing.
view() {
    swaymsg -t get_tree | jq -c --argjson pid "$pid" --arg name "$1" \
        'first(.. | objects | select(.pid? == $pid and .name == $name and (.type == "con" or .type == "floating_con")))'
}
await() {
    for _ in $(seq 100); do
        window=$(view "$1")
        [ -n "$window" ] && [ "$(jq '.geometry.width' <<<"$window")" != 0 ] && return 0
        sleep 0.1
    done
    return 1
}
fact() { jq -r "$1" <<<"$window"; }
area() { fact '"\(.rect.x + .window_rect.x),\(.rect.y + .window_rect.y) \(.geometry.width)x\(.geometry.height)"'; }
# Clicks the button at client point X Y of the window; under XWayland
# through X itself, like the keys below; natively once the button lights up
# (press.sh). The pointer then leaves for the corner.
click() {
    local left top
    read -r left top < <(fact '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"')
    if [ "$platform" = xcb ]; then
        xdotool mousemove $((left + $1)) $((top + $2)) click 1 mousemove 0 0
    else
        press $((left + $1)) $((top + $2))
        "$pointer" move 0 0
    fi
}
# The clipboard's text, from X under XWayland.
clipboard() {
    if [ "$platform" = xcb ]; then
        xclip -o -selection clipboard 2>/dev/null || true
    else
        wl-paste -n 2>/dev/null || true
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
# Waits up to 10 s for the stand-in portal's log to hold COUNT lines matching PATTERN.
asked() {
    for _ in $(seq 100); do
        [ "$(grep -c -E "$2" "$work/portal.log" || true)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# XWayland first: once wtype has typed, XWayland holds wtype's keymap and
# reads X's own keys (xdotool) wrongly.
first=
for platform in xcb wayland; do
    "$stand_in" cancel 0.2,0.4,0.6 >"$work/portal.log" &
    portal=$!
    asked 1 '^ready$' || { fail "$platform: the stand-in portal did not start"; continue; }

    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=$platform "$program" >"$work/log" 2>&1 &
    pid=$!
    await "$caption" || { fail "$platform: no window"; cat "$work/log"; exit 1; }
    click "$choose_x" "$choose_y"
    await "$title" || { fail "$platform: no colour dialog titled '$title'"; continue; }
    asked 1 '^version$' || fail "$platform: the dialog did not ask the portal's version"

    # Once the portal's answer has shown the button, the dialog stays as it is.
    shot=$shots/eyedropper-$platform.png
    previous=
    for _ in $(seq 50); do
        await "$title"
        grim -g "$(area)" "$shot"
        if [ -n "$first" ]; then
            [ "$(compare -metric AE "$first" "$shot" null: 2>&1 || true)" = 0 ] && break
        else
            [ -n "$previous" ] && cmp -s "$previous" "$shot" && break
            previous=$work/previous.png
            cp "$shot" "$previous"
        fi
        sleep 0.1
    done
    if [ -n "$first" ]; then
        differing=$(compare -metric AE "$first" "$shot" null: 2>&1 || true)
        [ "$differing" = 0 ] || fail "the dialog natively and under XWayland: $differing pixels differ"
    fi
    first=$shot

    alt p
    asked 1 '^pick ' || fail "$platform: Alt+P did not ask the portal"
    alt p
    asked 2 '^pick ' || fail "$platform: the second Alt+P did not ask the portal"
    case $platform in
        wayland) parent='-' ;;
        xcb) parent='x11:[0-9a-f]+' ;;
    esac
    [ "$(grep -c -E "^pick $parent povcolor[0-9]+$" "$work/portal.log")" = 2 ] ||
        fail "$platform: the portal was asked as $(grep '^pick ' "$work/portal.log" | tr '\n' ';'), want parent '$parent'"

    # Accept from the HTML field (Alt+H): Return there is the dialog's OK.
    alt h Return
    await "$caption"
    for _ in $(seq 50); do [ -z "$(view "$title")" ] && break; sleep 0.1; done
    click "$copy_x" "$copy_y"
    text=
    for _ in $(seq 50); do
        text=$(clipboard)
        [ "$text" = 'color rgb<0.2, 0.4, 0.6>' ] && break
        sleep 0.1
    done
    [ "$text" = 'color rgb<0.2, 0.4, 0.6>' ] || fail "$platform: the rows give '$text', want 'color rgb<0.2, 0.4, 0.6>'"

    # Under XWayland Quit, so that a sanitizer build checks the exit too.
    # Natively Qt 6.4's Wayland plugin leaves its clipboard data and protocol
    # objects behind at exit, which a sanitizer build would blame on us.
    if [ "$platform" = wayland ]; then
        kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
        kill "$portal"; wait "$portal" 2>/dev/null || true; portal=
        continue
    fi
    click "$quit_x" "$quit_y"
    status=running
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || { status=0; wait "$pid" || status=$?; break; }
        sleep 0.1
    done
    [ "$status" = 0 ] || { fail "$platform: Quit gave '$status', want exit code 0"; cat "$work/log"; kill "$pid" 2>/dev/null || true; }
    pid=
    kill "$portal"; wait "$portal" 2>/dev/null || true; portal=
done

if [ "$failures" -gt 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "Wayland eyedropper checks passed"
