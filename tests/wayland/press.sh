# Sourced by the Wayland test scripts that point at and click the program's
# buttons with the virtual pointer ($pointer).
# light X Y moves the pointer onto the button at output point X Y and waits
# until the button shows the pointer over it: what comes before the window
# has taken in the pointer's arrival is lost (seen right after the window
# maps, more often on a loaded machine). The pointer must come from
# elsewhere, or the button never lights up.
# press X Y clicks that button once it lights up.
light() {
    local area before
    area="$(($1 - 20)),$(($2 - 6)) 40x12"
    before=$(grim -g "$area" -t ppm - | md5sum)
    "$pointer" move "$1" "$2"
    for _ in $(seq 50); do
        [ "$(grim -g "$area" -t ppm - | md5sum)" != "$before" ] && break
        sleep 0.1
    done
}
press() {
    light "$1" "$2"
    "$pointer" click
}
