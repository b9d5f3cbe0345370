#!/usr/bin/env bash
# Quitting the real program while it owns the primary selection (text
# selected in a field, nothing copied), with a clipboard manager that never
# answers (hostile_owner silent CLIPBOARD_MANAGER), under a real X server (run
# through scripts/with-xvfb). Qt offers every selection it still owns to the
# manager as its application object goes and waits 5 s for an answer; the
# program gives its selections up first, so the exit takes no longer than the
# clipboard hand-over may (LIMIT_MS, handover::kLongestHandOverMs and a second).
# Usage: primary_at_quit_test.sh PROGRAM PICKER_POINTS HOSTILE_OWNER LIMIT_MS
set -euo pipefail
. "$(dirname "$0")/../await.sh"
program=$1 points=$2 owner=$3 limit_ms=$4
caption='むにゃこカラーピッカー'

log=$(mktemp) owner_log=$(mktemp)
pid= owner_pid=
stop() { [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null || true; }
cleanup() { stop "$pid"; stop "$owner_pid"; rm -f "$log" "$owner_log"; }
trap cleanup EXIT

eval "$(QT_QPA_PLATFORM=offscreen "$points" 0 2>/dev/null)"

"$owner" silent CLIPBOARD_MANAGER >"$owner_log" 2>&1 & owner_pid=$!
owns() { grep -q '^owned$' "$owner_log"; }
await owns || { echo "FAIL: the silent manager never owned CLIPBOARD_MANAGER"; exit 1; }

LANG=C.UTF-8 "$program" >"$log" 2>&1 & pid=$!
window() { xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window)" ]; }
await shown || { echo "FAIL: the window never mapped"; cat "$log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$(window)")"

# A double click selects a word of the expression field ("color"); the
# program then serves it as the primary selection.
primary() { timeout 10 xclip -o -selection primary 2>/dev/null || true; }
selected() {
    xdotool mousemove $((X + expression_x - 60)) $((Y + expression_y)) click --repeat 2 --delay 80 1
    for _ in $(seq 10); do
        [ -n "$(primary)" ] && return 0
        sleep 0.1
    done
    return 1
}
await selected || { echo "FAIL: selecting in the field gave no primary selection"; cat "$log"; exit 1; }
echo "the program serves the primary selection: '$(primary)'"
if [ -n "$(timeout 10 xclip -o -selection clipboard 2>/dev/null || true)" ]; then
    echo "FAIL: something is on the clipboard; only the primary selection may be the program's"
    exit 1
fi

started=$(($(date +%s%N) / 1000000))
xdotool mousemove $((X + quit_x)) $((Y + quit_y)) click 1
status=0
for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
done
took=$(($(date +%s%N) / 1000000 - started))
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program still runs ${took} ms after Quit"
    exit 1
fi
wait "$pid" || status=$?
pid=
echo "quit took ${took} ms (at most ${limit_ms} ms)"
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$log"; exit 1; }
[ "$took" -le "$limit_ms" ] || { echo "FAIL: quitting took ${took} ms, more than ${limit_ms} ms"; exit 1; }
echo "primary selection at quit: checks passed"
