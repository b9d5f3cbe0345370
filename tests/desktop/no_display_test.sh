#!/usr/bin/env bash
# The real program started where no display can be opened (X or Wayland): it
# says in one line on standard error which display it could not open and exits with status 1,
# without aborting (no signal, no core file).
# Usage: no_display_test.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/../common.sh"
program=$(realpath "$1")
scratch work -d
cd "$work"
ulimit -c unlimited 2>/dev/null || true

# A display number with no server behind it.
free=99
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done

# Runs the program with the given environment changes and arguments; sets
# status, out and err.
run() {
    local -a env_args=()
    while [ "$1" != -- ]; do env_args+=("$1"); shift; done
    shift
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "${env_args[@]}" \
        timeout 20 "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# what, environment, arguments, text the one line must hold
check() {
    local what=$1 want=$2
    [ "$status" = 1 ] || fail "$what: exit status $status, want 1"
    [ -z "$out" ] || fail "$what: wrote to standard output: $out"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$what: standard error is not one line: $err"
    grep -qF -- "$want" <<<"$err" || fail "$what: '$err' does not name $want"
    ! grep -qi reinstall <<<"$err" || fail "$what: still the note about reinstalling: $err"
    if compgen -G "$work/core*" >/dev/null; then fail "$what: left a core file"; rm -f "$work"/core*; fi
}

run -- ; check "DISPLAY unset" "DISPLAY"
run DISPLAY=":$free" -- ; check "DISPLAY=:$free, no server" ":$free"
run -- -display ":$free" ; check "-display :$free, DISPLAY unset" ":$free"
run DISPLAY=":$((free + 1))" -- -display ":$free" ; check "-display :$free over DISPLAY=:$((free + 1))" ":$free"
run QT_QPA_PLATFORM=xcb DISPLAY=":$free" -- ; check "QT_QPA_PLATFORM=xcb" ":$free"
run DISPLAY=":$free" -- -platform xcb ; check "-platform xcb" ":$free"
# Wayland: the display that WAYLAND_DISPLAY names, Qt's wayland-0 without one.
run XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=no-such-display -- ;
check "WAYLAND_DISPLAY=no-such-display" "Wayland display no-such-display"
run XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$work/gone" -- -platform wayland ;
check "WAYLAND_DISPLAY=$work/gone, -platform wayland" "Wayland display $work/gone"
run XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=wayland -- ; check "WAYLAND_DISPLAY unset" "Wayland display wayland-0"

conclude "no display"
