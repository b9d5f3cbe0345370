# Sourced by every real-display test script (X under Xvfb, sway, weston,
# mutter, KWin): counting failed checks, the programs a script starts,
# waiting with a deadline, and the picker's control points. tests/desk.sh
# adds the verbs that drive a Wayland desktop.
#
# fail MESSAGE...         counts a failed check and says why; the script goes on
# conclude WHAT [LOG]     ends the script: status 1, the count and LOG's text
#                         when a check failed, else "WHAT: checks passed"
# await [-t S] [-i I] COMMAND...
#                         runs COMMAND every I seconds (0.1) until it
#                         succeeds, for at most S seconds (10) however long
#                         COMMAND takes; its status says whether it did
# now_ms                  the wall clock in milliseconds
# at_exit COMMAND...      runs COMMAND when the script ends, the last first
# scratch VAR [-d]        a new temporary file (directory with -d), named in
#                         VAR, removed when the script ends
# spawn VAR LOG COMMAND...
#                         starts COMMAND in the background, its output in LOG
#                         (/dev/null for none), its process id in VAR; it is
#                         stopped when the script ends, if still running
# stop PID                ends the process if it runs (TERM) and reaps it
# finish PID [S]          waits up to S seconds (5) for PID to end by itself;
#                         sets status to its exit status, or to "running"
# picker_points POINTS [VALUE]
#                         the picker's control points in its client area
#                         (copy_x, copy_y, swatch_x, ...), as
#                         tests/desktop/picker_points prints them for the red
#                         slider's VALUE (0), plus swatch_mid_x and
#                         swatch_mid_y, the swatch's middle
#
# A check that something did not happen first awaits an effect that proves
# the program has handled the input (a repaint, a copy, a reply), never a
# bare sleep.

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

conclude() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        if [ -n "${2:-}" ] && [ -f "$2" ]; then cat "$2"; fi
        exit 1
    fi
    echo "$1: checks passed"
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

await() {
    local seconds=10 interval=0.1
    while :; do
        case $1 in
        -t) seconds=$2 ;;
        -i) interval=$2 ;;
        *) break ;;
        esac
        shift 2
    done
    local end=$(($(now_ms) + seconds * 1000))
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep "$interval"
    done
}

common_exit=()
at_exit() { common_exit+=("$(printf '%q ' "$@")"); }
common_cleanup() {
    local i
    for ((i = ${#common_exit[@]} - 1; i >= 0; i--)); do
        eval "${common_exit[i]}" || true
    done
}
trap common_cleanup EXIT

scratch() {
    local made
    if [ "${2:-}" = -d ]; then made=$(mktemp -d); else made=$(mktemp); fi
    at_exit rm -rf "$made"
    printf -v "$1" '%s' "$made"
}

stop() {
    [ -n "${1:-}" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

spawn() {
    local var=$1 log=$2
    shift 2
    "$@" >"$log" 2>&1 &
    printf -v "$var" '%s' "$!"
    at_exit stop "$!"
}

finish() {
    local end=$(($(now_ms) + ${2:-5} * 1000))
    status=running
    until ! kill -0 "$1" 2>/dev/null; do
        [ "$(now_ms)" -lt "$end" ] || return 0
        sleep 0.1
    done
    status=0
    wait "$1" || status=$?
}

picker_points() {
    eval "$(QT_QPA_PLATFORM=offscreen "$1" "${2:-0}" 2>/dev/null)"
    swatch_mid_x=$((swatch_x + swatch_w / 2)) swatch_mid_y=$((swatch_y + swatch_h / 2))
}
