#!/usr/bin/env bash
# Drag and drop with the real program on a real Wayland desktop
# (tests/desk.sh), natively and under XWayland, against a second Qt program
# of the same kind (tests/desktop/colour_peer): drops of text and of
# application/x-color alone onto the swatch, each checked through Copy, and
# drags from the swatch into the peer's line edit and onto its colour
# dialog's well. The drags are the pointer's own: pressed, moved in steps as
# a hand moves, released.
# Qt's Wayland plugin sends application/x-color as the colour's "#rrggbb"
# name, so the colours here have 8-bit channels.
# Usage: drags.sh GROUND TOOL PROGRAM PICKER_POINTS COLOUR_PEER
#   (under scripts/with-mutter or with-kwin)
set -euo pipefail
. "$(dirname "$0")/desk.sh"
ground=$1 tool=$2 program=$3 points=$4 peer=$5
desk_use "$ground" "$tool"

scratch log
scratch peer_log
peer_pid=

picker_points "$points"

# The drag from output point X0 Y0 to X1 Y1.
drag() {
    local i
    desk_move "$1" "$2"; "$desk_tool" press left
    for i in $(seq 20); do
        desk_move $(($1 + ($3 - $1) * i / 20)) $(($2 + ($4 - $2) * i / 20))
        sleep 0.03
    done
    sleep 0.2
    "$desk_tool" release left
}
# colour_peer ARGS... started on the platform, whose client area is W x H
# (the target tells its own); sets peer_left and peer_top, its client
# area's place, once it shows. Under load mutter 43 at times shows a second
# native window in the desk's corner, over the first, while it tells its
# tool of a place elsewhere, which the tool then finds undrawn: such a peer
# is closed and started again.
start_peer() {
    local w=$1 h=$2 x y fw fh try
    shift 2
    for try in 1 2 3; do
        stop "$peer_pid"; peer_pid=
        spawn peer_pid "$peer_log" env QT_QPA_PLATFORM="$platform" "$peer" "$@"
        if [ "$1" = target ]; then
            await peer_said ready || { fail "$platform: colour_peer $1 never got ready"; return 1; }
            eval "$(grep '^line_x=' "$peer_log")"
            w=$client_w h=$client_h
        fi
        if await desk_window "colour peer" >/dev/null; then
            read -r x y fw fh <<<"$(desk_window "colour peer")"
            peer_left=$((x + (fw - w) / 2)) peer_top=$((y + fh - h - (fw - w) / 2))
            return 0
        fi
    done
    fail "$platform: colour_peer $1 never showed"
    return 1
}
peer_said() { grep -q "^$1\$" "$peer_log"; }

for platform in wayland xcb; do
    desk_picker "$program" "$log" QT_QPA_PLATFORM="$platform" LANG=C.UTF-8
    expression=

    # colour_peer's arguments (tab-separated) | Copy then gives
    while IFS='|' read -r arguments want; do
        IFS=$'\t' read -r -a peer_args <<<"$arguments"
        start_peer 150 60 "${peer_args[@]}" || continue
        drag $((peer_left + 75)) $((peer_top + 30)) $((left + swatch_mid_x)) $((top + swatch_mid_y))
        await peer_said dropped ||
            fail "$platform: drop of '$arguments': the source says '$(cat "$peer_log")', want 'dropped'"
        desk_copies "$want" "$platform: drop of '$arguments'"
        expression=$want
    done <<EOF_ROWS
text	pigment { color rgb<0.2, 0.4, 0.6> }|color rgb<0.2, 0.4, 0.6>
colour	65535	32896	0	65535|color rgb<1, 0.501961, 0>
EOF_ROWS

    if start_peer 0 0 target; then
        drag $((left + swatch_mid_x)) $((top + swatch_mid_y)) $((peer_left + line_x)) $((peer_top + line_y))
        line_got() { grep -q "^text $expression\$" "$peer_log"; }
        await line_got ||
            fail "$platform: dragged into a line edit: it got '$(grep '^text ' "$peer_log" || true)', want 'text $expression'"
        drag $((left + swatch_mid_x)) $((top + swatch_mid_y)) $((peer_left + well_x)) $((peer_top + well_y))
        await peer_said 'colour 255 128 0' ||
            fail "$platform: dragged onto a colour well: it got '$(grep '^colour ' "$peer_log" || true)', want 'colour 255 128 0'"
    fi
    stop "$peer_pid"; peer_pid=

    desk_to "$quit_x" "$quit_y"; desk_click
    finish "$pid"
    [ "$status" = 0 ] || fail "$platform: Quit gave '$status'"
done

conclude "drag and drop on $ground" "$log"
