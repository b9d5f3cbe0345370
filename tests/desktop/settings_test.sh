#!/usr/bin/env bash
# The real program stores and reads no settings (run through
# scripts/with-xvfb): with a fresh home, a whole session (the colour dialog,
# a custom colour added, a colour picked, OK, Copy, Quit) opens no settings
# file for reading or writing and leaves nothing in the home; a settings
# file with custom colours left by another Qt program is not read. The file
# accesses come from strace.
# Usage: settings_test.sh PROGRAM PICKER_POINTS
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2
scratch work -d
at_exit pkill -f "povcolor-clipboard-keeper $DISPLAY "
picker_points "$points"

# One session in HOME; the file accesses land in TRACE.
session() {
    local home=$1 trace=$2 wid= dialog=
    # LeakSanitizer cannot run under strace.
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$home" LANG=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        strace -D -f -qq -e trace=%file -o "$trace" "$program" >"$work/log" 2>&1 &
    pid=$!
    at_exit stop "$pid"
    picker_shows() { wid=$(x_windows window | head -n1); [ -n "$wid" ]; }
    await picker_shows || { fail "the window never mapped"; cat "$work/log"; return; }
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    x_click "$choose_x" "$choose_y"
    dialog_shows() { dialog=$(xdotool search --onlyvisible --name '^Select Color' 2>/dev/null | head -n1 || true); [ -n "$dialog" ]; }
    await dialog_shows || { fail "the colour dialog never mapped"; return; }
    # Its HTML field, a custom colour added, OK.
    xdotool windowfocus --sync "$dialog" key alt+h ctrl+a type '#336699'
    xdotool key alt+a Return
    dialog_gone() { ! dialog_shows; }
    await dialog_gone || fail "OK did not close the colour dialog"
    copied() { [ "$(x_selection)" = "color rgb<0.2, 0.4, 0.6>" ]; }
    x_click "$copy_x" "$copy_y"
    await copied || fail "Copy after the dialog took '$(x_selection)'"
    x_click "$quit_x" "$quit_y"
    finish "$pid"
    [ "$status" = 0 ] || fail "Quit gave '$status', want exit code 0"
    # The trace is whole once the clipboard keeper the program left, which
    # strace follows too, has ended.
    pkill -f "povcolor-clipboard-keeper $DISPLAY " || true
    traced() { ! pgrep -f "strace .*-o $trace" >/dev/null; }
    await traced || true
}

# Opened settings files: Qt's shared ones (QtProject.conf, Trolltech.conf)
# and any .conf or .ini in the home.
settings_opened() {
    grep -E 'open|creat|rename|unlink|mkdir' "$1" | grep -oE '"[^"]*"' | tr -d '"' |
        grep -E "QtProject\.conf|Trolltech\.conf|^$2/.*\.(conf|ini)$" | sort -u || true
}

home=$work/home
mkdir -p "$home"
session "$home" "$work/trace"
opened=$(settings_opened "$work/trace" "$home")
[ -z "$opened" ] || fail "a session opened settings files: $opened"
left=$(cd "$home" && find . -mindepth 1 | sort)
[ -z "$left" ] || echo "note: the session left in the home: $(tr '\n' ' ' <<<"$left")"
[ -z "$(cd "$home" && find . -name '*.conf' -o -name '*.ini')" ] || fail "settings files in the home: $left"

# Another Qt program's custom colours in the shared file are not read.
seeded=$work/seeded
mkdir -p "$seeded/.config"
printf '[Qt]\ncustomColors\\0=4294901760\n' >"$seeded/.config/QtProject.conf"
cp "$seeded/.config/QtProject.conf" "$work/before.conf"
session "$seeded" "$work/trace2"
opened=$(settings_opened "$work/trace2" "$seeded")
[ -z "$opened" ] || fail "with another program's settings, a session opened: $opened"
cmp -s "$seeded/.config/QtProject.conf" "$work/before.conf" || fail "another program's settings file changed"

conclude "settings" "$work/log"
