#!/usr/bin/env bash
# A drop on the swatch whose source never answers, with the real program
# under a real X server (run through scripts/with-xvfb) and a real X client
# doing the drag (hostile_drag): the program must end the drop (XdndFinished,
# refused) within 2 s, show the error box and change nothing, which Copy then
# shows; a source that answers plainly still drops its colour.
# Usage: drop_source_test.sh PROGRAM PICKER_POINTS HOSTILE_DRAG
set -euo pipefail
. "$(dirname "$0")/../xdesk.sh"
program=$1 points=$2 drag=$3
bound_ms=2000
scratch log
picker_points "$points"
x_ready_picker "$program" "$log"

# A source that never answers: refused in time, the box, nothing changed.
said=$("$drag" "$wid" "$swatch_mid_x" "$swatch_mid_y" silent || true)
echo "silent source: $said"
read -r word took how <<<"$said"
if [ "${word:-}" = finished ]; then
    [ "$took" -le "$bound_ms" ] || fail "the drop from a silent source took ${took} ms, more than ${bound_ms} ms"
    [ "$how" = refused ] || fail "the drop from a silent source was $how"
else
    fail "the drop from a silent source never finished: '$said'"
fi
if await x_shows box; then
    xdotool key Return
    await x_gone box || fail "OK did not close the error box"
else
    fail "no error box for the silent source"
fi
x_offer clipboard '(before the copy)'
got=$(x_copied '(before the copy)')
[ "$got" = 'color rgb<0, 0, 0>' ] || fail "after the silent source's drop Copy gives '$got'"

# A source that answers: its colour.
said=$("$drag" "$wid" "$swatch_mid_x" "$swatch_mid_y" plain 'pigment { color rgb<0.2, 0.4, 0.6> }' || true)
echo "plain source: $said"
[[ "$said" == 'finished '*' accepted' ]] || fail "the plain source's drop: '$said'"
x_offer clipboard '(before the copy)'
got=$(x_copied '(before the copy)')
[ "$got" = 'color rgb<0.2, 0.4, 0.6>' ] || fail "after the plain source's drop Copy gives '$got'"

conclude "drop sources" "$log"
