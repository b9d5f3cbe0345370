#!/usr/bin/env bash
# The KWin test ground holds (run through scripts/with-kwin -desk KWIN_DESK),
# with a second real Qt program (colour_peer target: a line edit above a
# colour dialog) first under XWayland, then natively:
# kwin_desk window finds the window; KWin draws a title bar above the client
# area (XWayland tells where that is: xwininfo), with the caption on it, and
# the same one for the native window; a
# click lands in the line edit and typed text reaches the program; ctrl+a
# and ctrl+c copy it (xclip and wl-paste read it back); pictures (kwin_desk
# shot) show the empty line edit white, the desktop around the window black,
# and the line edit changed once text is in it; the window is gone from
# kwin_desk window once the program ends.
# Usage: ground_test.sh KWIN_DESK COLOUR_PEER
set -euo pipefail
. "$(dirname "$0")/../common.sh"
desk=$1 peer=$2
caption='colour peer'
scratch work -d
at_exit timeout 5 wl-copy --clear

# The colour at point X Y of picture FILE, as RRGGBB.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[hex:p{0,0}]' info:; }
# The number of colours in picture FILE.
colours() { convert "$1" -format '%k' info:; }
# A picture of the window's frame into FILE.
frame_shot() { "$desk" shot "$1" "$left,$top" "${width}x$height"; }
# A picture of area X Y W H, as a checksum.
area_sum() {
    "$desk" shot "$work/area.png" "$1,$2" "$3x$4" && md5sum <"$work/area.png"
}

# Starts the peer on Qt platform PLATFORM and waits until it is ready and
# KWin has its window; sets line_x and line_y (the line edit's centre in the
# client area) and left, top, width, height (KWin's frame).
start_peer() {
    spawn pid "$work/peer" env QT_QPA_PLATFORM="$1" "$peer" target
    await said ready || { cat "$work/peer"; fail "$1: colour_peer did not start"; return 1; }
    eval "$(grep -m1 '^line_x=' "$work/peer")"
    local frame=
    found() { frame=$("$desk" window "$caption"); }
    await found || { fail "$1: kwin_desk window does not find '$caption'"; return 1; }
    read -r left top width height <<<"$frame"
}
said() { grep -qFx "$1" "$work/peer"; }
gone() { ! "$desk" window "$caption" >/dev/null; }

# Types TEXT into the line edit at output point X Y, copies it and checks
# what the program and the clipboard (read with COMMAND...) say; sets want
# to TEXT.
type_and_copy() {
    local how=$1 x=$2 y=$3
    want=$4
    shift 4
    local line before
    # The line edit's left half, where the text goes.
    line=($((x - line_x + 4)) $((y - 6)) "$line_x" 12)
    before=$(area_sum "${line[@]}")
    "$desk" move "$x" "$y"
    "$desk" click
    "$desk" type "$want"
    typed() { said "text $want"; }
    await typed || fail "$how: typing '$want' after a click into the line edit gave: $(tail -n 1 "$work/peer")"
    # The program may show the text a frame after it says it has it.
    shows() { [ "$(area_sum "${line[@]}")" != "$before" ]; }
    await shows || fail "$how: pictures of the line edit before and after typing are the same"
    "$desk" key ctrl+a ctrl+c
    copied() { [ "$("$@" 2>/dev/null)" = "$want" ]; }
    await copied timeout 5 "$@" || fail "$how: ctrl+a ctrl+c: $* gives '$(timeout 5 "$@" 2>/dev/null)'"
}

# The frame's top strip (the title bar) in its picture FILE, HIGH pixels
# high: KWin's, with a caption, so more than a few colours and not the
# desktop's black.
title_bar() {
    convert "$2" -crop "${width}x$3+0+0" +repage "$work/title.png"
    local n
    n=$(colours "$work/title.png")
    [ "$n" -gt 20 ] || fail "$1: the title bar has $n colours, no caption on it"
    [ "$(pixel "$work/title.png" $((width / 4)) 2)" != 000000 ] || fail "$1: the title bar is black"
}
# Whether a new picture FILE of the frame shows a title bar HIGH pixels high
# as title_bar wants it: the window may map before KWin has drawn its frame.
bar_drawn() {
    frame_shot "$1" && convert "$1" -crop "${width}x$2+0+0" +repage "$work/title.png" &&
        [ "$(colours "$work/title.png")" -gt 20 ] && [ "$(pixel "$work/title.png" $((width / 4)) 2)" != 000000 ]
}
# The right half of that strip (the caption's end and the buttons; not the
# program's icon, nor the rounded corners, which blend in what is behind)
# as a checksum.
bar_end() { convert "$1" -crop "$((width / 2 - 10))x$(($2 - 16))+$((width / 2))+8" +repage rgb:- | md5sum; }

# 1. Under XWayland.
if start_peer xcb; then
    read -r client_x client_y client_w client_h < <(xwininfo -name "$caption" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /Width/ {w = $NF} /Height/ {h = $NF}
             END {print x, y, w, h}')
    bar=$((client_y - top)) side=$((client_x - left))
    if [ "$bar" -lt 20 ] || [ "$bar" -gt 60 ] || [ "$client_x" -lt "$left" ] ||
        [ $((client_x + client_w)) -gt $((left + width)) ] || [ $((client_y + client_h)) -gt $((top + height)) ]; then
        fail "xcb: the frame $left $top ${width}x$height has no title bar above the client area $client_x $client_y ${client_w}x$client_h"
        bar=0
    fi
    await bar_drawn "$work/x11.png" "$bar" || true
    title_bar xcb "$work/x11.png" "$bar"
    x11_bar=$(bar_end "$work/x11.png" "$bar")
    type_and_copy xcb $((client_x + line_x)) $((client_y + line_y)) 'ground x11' xclip -o -selection clipboard
    # XWayland hands the X clipboard on to Wayland programs.
    await copied timeout 5 wl-paste -n || fail "xcb: wl-paste gives '$(timeout 5 wl-paste -n 2>/dev/null)'"
    stop "$pid"
    await gone || fail "xcb: the window stays after the program ended"
else
    bar=0
fi

# 2. Natively: the same title bar, so the client area starts as far from
# the frame's corner as under XWayland.
if start_peer wayland && [ "$bar" -gt 0 ]; then
    # The same caption on a frame as wide: KWin's Breeze draws the same
    # (Qt's own title bar would differ), once the window has the focus.
    same_bar() { frame_shot "$work/native.png" && [ "$(bar_end "$work/native.png" "$bar")" = "$x11_bar" ]; }
    await same_bar || fail "wayland: the title bar is not as under XWayland"
    title_bar wayland "$work/native.png" "$bar"
    x=$((left + side + line_x)) y=$((top + bar + line_y))
    empty=$(pixel "$work/native.png" $((x - left)) $((y - top)))
    [ "$empty" = FFFFFF ] || fail "wayland: the empty line edit at $x $y is $empty, not white"
    # Right of the window: KWin may place it at the output's left edge.
    "$desk" shot "$work/outside.png" "$((left + width + 20)),$((top + height / 2))" 1x1
    [ "$(pixel "$work/outside.png" 0 0)" = 000000 ] || fail "wayland: the desktop right of the window is not black"
    type_and_copy wayland "$x" "$y" 'ground wayland' wl-paste -n
    stop "$pid"
    await gone || fail "wayland: the window stays after the program ended"
fi

conclude "kwin ground"
