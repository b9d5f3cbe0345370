#!/usr/bin/env bash
# The Wayland keeper where the compositor has no data-control (weston, run
# through scripts/with-weston): it says nothing, takes nothing and ends at
# once with status 4, so the picker goes on as if there were no keeper.
# Usage: keeper_no_data_control.sh KEEPER
set -euo pipefail
. "$(dirname "$0")/../common.sh"
keeper=$1
scratch out
status=0
printf 'kept' | timeout 10 "$keeper" application/x-povcolor-copy-0123456789abcdef0123456789abcdef >"$out" 2>&1 ||
    status=$?
if [ "$status" != 4 ] || [ -s "$out" ]; then
    fail "without data-control the keeper ended with $status and said '$(cat "$out")', want 4 and nothing"
fi
conclude "keeper without data-control"
