#!/usr/bin/env bash
# The Wayland keeper under a flood of requestors that never read, on a busy
# machine (run through scripts/with-sway). sway drops a client once the
# events it has for it no longer fit its buffers, and the keeper used to
# write up to a pipe's worth (64 KiB) to each requestor inside the dispatch of
# its request, reading nothing meanwhile: it lost the selection in about half
# the runs. Now it reads every event that has arrived before it writes to
# anyone.
# Usage: keeper_flood_test.sh KEEPER IDLE_READER
set -euo pipefail
. "$(dirname "$0")/sway.sh"
keeper=$1 idle_reader=$2
scratch work -d
at_exit clear_clipboard

owner=application/x-povcolor-copy-0123456789abcdef0123456789abcdef
# Requests that pile up while the keeper is stopped: within what sway holds
# for a client that does not read (a few thousand when they come 28 to a
# message, as idle_reader sends them), and in few enough messages (18) for
# the keeper to read them all in its first round.
stopped_requests=500
# Requests that go on arriving while it catches up.
later_requests=2000
# Requestors served at once (kMaxTransfers in keeper/wayland/main.cpp).
kept=32

# The longest text a field holds, not one byte repeated.
seq 1 30000 | tr '\n' ' ' >"$work/text"
truncate -s 98301 "$work/text"
printf 'picker' | wl-copy -t "$owner"
# Its text comes on its standard input, which spawn would leave at /dev/null.
"$keeper" "$owner" <"$work/text" >"$work/out" 2>&1 &
pid=$!
at_exit stop "$pid"
# A keeper stopped when the script ends must go on to hear the TERM.
at_exit kill -CONT "$pid"
await -t 5 said owned "$work/out" || { echo "FAIL: the keeper did not take the selection"; exit 1; }

# Two busy loops for the length of the flood.
spawn busy1 /dev/null bash -c 'while :; do :; done'
spawn busy2 /dev/null bash -c 'while :; do :; done'
kill -STOP "$pid"
spawn stopped "$work/stopped" "$idle_reader" text/plain "$stopped_requests"
await -t 20 said asked "$work/stopped" || fail "the requestors asking of a stopped keeper got no answer"
kill -CONT "$pid"
spawn later "$work/later" "$idle_reader" text/plain "$later_requests"
await -t 20 said asked "$work/later" || fail "the requestors asking while the keeper caught up got no answer"
stop "$busy1"
stop "$busy2"

if ! running "$pid"; then
    fail "the keeper did not outlive the flood"
else
    held=$(find "/proc/$pid/fd" -mindepth 1 | wc -l)
    [ "$held" -le $((kept + 8)) ] || fail "after the flood the keeper holds $held descriptors"
fi
listed=$(wl_paste -l | head -n 1) || true
[ "$listed" = "text/plain;charset=utf-8" ] || fail "after the flood the selection offers '$listed', not the keeper's text"
wl_paste -n -t text/plain >"$work/pasted" || true
cmp -s "$work/text" "$work/pasted" ||
    fail "after the flood a paste got $(wc -c <"$work/pasted") bytes, not the $(wc -c <"$work/text") of the text"

# The requests that piled up were all read before anyone was written to:
# those that gave way to the newest got nothing.
idle_pipes "$stopped" "$work/stopped"
written=0
for state in "${pipes[@]:0:stopped_requests-kept}"; do [ "$state" = empty ] || written=$((written + 1)); done
[ "${#pipes[@]}" = "$stopped_requests" ] || fail "the stopped-time requestor reports ${#pipes[@]} pipes"
[ "$written" = 0 ] ||
    fail "of the $((stopped_requests - kept)) requests that gave way while the keeper caught up, $written were written to first"

conclude "keeper held through the flood"
