#!/usr/bin/env bash
# The mutter ground works with real clients (scripts/with-mutter -desk):
# a native Wayland Qt program and the same program under XWayland are found
# by "window", shown by "shot", take a click into their line edit and typed
# text, and copy it to the clipboard, where wl-paste and xclip read it.
# Usage: ground_test.sh MUTTER_DESK COLOUR_PEER
set -euo pipefail
. "$(dirname "$0")/../common.sh"
desk=$1 peer=$2
scratch work -d

# pixel FILE X Y: "R G B" of that pixel
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# darkest FILE AREA: the darkest grey (0-255) in that area (WxH+X+Y)
darkest() {
  convert "$1" -crop "$2" -colorspace gray -format '%[fx:int(255*minima)]' info:
}

# typed_shown FILE AREA: a new shot has dark glyphs in that area
typed_shown() {
  "$desk" shot "$1" 2>/dev/null && [ "$(darkest "$1" "$2" 2>/dev/null)" -lt 100 ]
}

# clipboard_is TEXT READER...: READER prints TEXT
clipboard_is() {
  [ "$(timeout 5 "${@:2}" 2>/dev/null)" = "$1" ]
}

# found: window finds colour peer; sets found to its "X Y W H". gone: it does not.
found() { found=$("$desk" window "colour peer" 2>/dev/null); }
gone() { ! "$desk" window "colour peer" >/dev/null 2>&1; }

# The empty desk, for comparison.
"$desk" shot "$work/desk.png"
[ "$(identify -format '%wx%h' "$work/desk.png")" = 1280x1024 ] || fail "the shot is not the whole monitor"
"$desk" window "colour peer" && fail "a window titled colour peer before there is one"

# one PLATFORM NAME: runs colour_peer's target on PLATFORM and checks it all.
one() {
  local platform=$1 name=$2 out=$work/$2.out x y w h cx cy line_x=0 line_y=0 before=$failures
  spawn pid "$out" env QT_QPA_PLATFORM="$platform" "$peer" target
  await grep -qx ready "$out" || { fail "$name: colour_peer did not come up"; stop "$pid"; return; }
  eval "$(grep -m1 '^line_x=' "$out")"  # line_x line_y (and the well's), in its client area
  found=
  await -t 5 found || { fail "$name: window does not find colour peer"; stop "$pid"; return; }
  read -r x y w h <<<"$found"
  [ "$w" -gt 300 ] && [ "$h" -gt 300 ] || fail "$name: window found a $w x $h window"
  "$desk" window "Colour peer" && fail "$name: window takes any title"

  # Where the client area is: XWayland tells for X11; natively Qt draws its
  # own title bar, 30 pixels, and 3-pixel borders.
  if [ "$platform" = xcb ]; then
    local id info cw ch
    id=$(xdotool search --name '^colour peer$' | head -n 1)
    info=$(xwininfo -id "$id")
    cx=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    cy=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    cw=$(sed -n 's/^ *Width: *//p' <<<"$info")
    ch=$(sed -n 's/^ *Height: *//p' <<<"$info")
    # mutter's frame: the title bar above the client, no border below.
    [ "$x" -le "$cx" ] && [ "$y" -lt $((cy - 20)) ] && [ $((x + w)) -ge $((cx + cw)) ] &&
      [ $((y + h)) -eq $((cy + ch)) ] || fail "$name: window says $x $y $w $h around the client at $cx $cy ${cw}x$ch"
  else
    cx=$((x + 3)) cy=$((y + 30))
  fi

  # The shot shows the window: the line edit's empty right end is white,
  # where the desk was not.
  local ex=$((cx + 2 * line_x - 20)) ey=$((cy + line_y))
  "$desk" shot "$work/$name.png"
  [ "$(pixel "$work/$name.png" "$ex" "$ey")" = "255 255 255" ] ||
    fail "$name: no white line edit at $ex $ey: $(pixel "$work/$name.png" "$ex" "$ey")"
  [ "$(pixel "$work/desk.png" "$ex" "$ey")" != "255 255 255" ] || fail "the desk is white at $ex $ey"

  # Focus leaves the line edit, and a click brings it back: only then does
  # the typed text go there.
  "$desk" key Tab
  "$desk" move $((cx + line_x)) $((cy + line_y))
  "$desk" click
  "$desk" type "ground $name"
  await grep -qx "text ground $name" "$out" || fail "$name: the typed text did not reach the line edit: $(tail -n 3 "$out")"

  # The shot shows the text: the start of the line edit (the layout keeps it
  # about 10 pixels into the client area), blank before, has dark glyphs.
  # The caret, which blinks, is further right by then.
  local text="40x10+$((cx + 20))+$((cy + line_y - 5))"
  [ "$(darkest "$work/$name.png" "$text")" -gt 200 ] || fail "$name: the line edit was not blank"
  await typed_shown "$work/$name-typed.png" "$text" || fail "$name: the shot does not show the typed text"

  # Select all, copy, and read it back from both clipboards.
  "$desk" key ctrl+a ctrl+c
  await clipboard_is "ground $name" wl-paste --no-newline ||
    fail "$name: wl-paste reads '$(timeout 5 wl-paste --no-newline 2>&1)'"
  await clipboard_is "ground $name" xclip -o -selection clipboard ||
    fail "$name: xclip reads '$(timeout 5 xclip -o -selection clipboard 2>&1)'"

  stop "$pid"
  await gone || fail "$name: window still finds colour peer after it quit"
  [ "$failures" != "$before" ] || echo "ground_test: $name ok"
}

one wayland native
one xcb x11
conclude "mutter ground"
