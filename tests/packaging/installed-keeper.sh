#!/usr/bin/env bash
# The clipboard test's stand-in picker, put where the package puts the
# program, must find the keeper the package installs and no other.
# Usage: installed-keeper.sh ROOT CLIENT TEST WITH_XVFB
set -euo pipefail
root=$1 client=$2 test=$3 with_xvfb=$4
cp "$client" "$root/usr/bin/keeper-client"
trap 'rm -f "$root/usr/bin/keeper-client"' EXIT
"$with_xvfb" "$test" --gtest_filter='*CopiedTextOutlivesTheProgram*' \
    --client="$root/usr/bin/keeper-client" \
    --keeper="$root/usr/libexec/povcolor/povcolor-clipboard-keeper"
