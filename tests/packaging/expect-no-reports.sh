#!/usr/bin/env bash
# Runs a validator and fails unless it exits 0 and reports nothing at all:
# no error, warning, hint or pedantic note. appstreamcli's bare success line
# is the one output allowed.
# Usage: expect-no-reports.sh VALIDATOR [ARGS...]
set -uo pipefail
output=$(LC_ALL=C "$@" 2>&1)
status=$?
reports=$(printf '%s\n' "$output" | grep -v -x -E '(. )?Validation was successful\.|' || true)
if [ "$status" -ne 0 ] || [ -n "$reports" ]; then
    echo "FAIL: $* (exit $status) reported:"
    printf '%s\n' "$output"
    exit 1
fi
echo "$1: nothing to report"
