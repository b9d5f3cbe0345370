# Sourced by the real-display tooltip tests. The hints of the real program as
# a person sees them: found in screenshots by their pixels, so a tip counts
# only with the right text in the right place.
#
# The sourcing script sources tests/common.sh, sets LEFT and TOP (the client
# area's place on the screen), the control points of picker_points (a spot
# without a hint is the "R:" label's, red_label), TIP_IMAGE (tests/desktop/
# tip_image, run on the program's display and platform) and defines
#   move X Y        moves the pointer to client point X Y
#   grab GEOM FILE  saves the screen area GEOM ("x,y wxh") as FILE (PNG)
# and where pictures take long (a compositor's screen cast), it may set
# TIP_SLACK_MS, the longest a picture takes, which widens the timing bounds by
# that much. draw_tips draws the expected tips (before the program starts: on
# Wayland each drawing is a window of its own, which would take the focus from
# the program's); check_hints then runs every check.

hint_choose='色選択ダイアログの表示'
hint_copy='色指定をクリップボードにコピー'
hint_red='Rの値。0～255まで半角数字'
hint_filter='Fの値。0～1まで半角数字'

# The expected tip for TEXT, as tip NAME: all but its left 16 columns, where
# a compositor that draws the pointer into its screenshots draws it (Qt puts a
# tip 2 pixels right of the pointer).
expect_tip() {
    "$TIP_IMAGE" "$2" "$tips/$1-whole.png" 2>/dev/null || fail "no picture of the '$2' tip"
    convert "$tips/$1-whole.png" -crop +16+0 +repage "$tips/$1.png"
}

# Whether tip NAME shows just below client point X Y: its top edge at most
# 40 pixels below the pointer, its left edge near the pointer.
tip_shows() {
    local name=$1 x=$((LEFT + $2)) y=$((TOP + $3)) w h got
    read -r w h < <(identify -format '%w %h' "$tips/$name.png")
    grab "$((x + 8)),$y $((w + 40))x$((h + 40))" "$tips/screen.png" || return 1
    got=$(compare -metric AE -subimage-search "$tips/screen.png" "$tips/$name.png" null: 2>&1 || true)
    [ "${got%% *}" = 0 ]
}

# Waits up to MS milliseconds for tip NAME at X Y to show (state "on") or to
# go (state "off"); prints when the screenshot that first saw it was taken,
# in milliseconds from the start, or nothing.
await_tip() {
    local state=$1 name=$2 x=$3 y=$4 limit=$5 start taken shows
    start=$(now_ms)
    while [ $(($(now_ms) - start)) -le "$limit" ]; do
        taken=$(($(now_ms) - start))
        shows=off
        tip_shows "$name" "$x" "$y" && shows=on
        [ "$shows" = "$state" ] && { echo "$taken"; return 0; }
    done
    return 0
}

# Checks that tip NAME at X Y stays away for MS milliseconds: a screenshot
# that ends within them shows none (one that ends later may have been taken
# later).
stays_hidden() {
    local what=$1 name=$2 x=$3 y=$4 limit=$5 start ended
    start=$(now_ms)
    while [ $(($(now_ms) - start)) -le "$limit" ]; do
        if tip_shows "$name" "$x" "$y"; then
            ended=$(($(now_ms) - start))
            [ "$ended" -gt "$limit" ] || fail "$what: a tip after $ended ms"
            return 0
        fi
    done
    return 0
}
slack=${TIP_SLACK_MS:-0}

draw_tips() {
    tips=$(mktemp -d)
    expect_tip choose "$hint_choose"
    expect_tip copy "$hint_copy"
    expect_tip red "$hint_red"
    expect_tip filter "$hint_filter"
}

check_hints() {
    local took

    # Resting on a button: nothing for the first 300 ms, the tip by 1.5 s
    # (500 ms wanted), gone 2 to 3.5 s after it came (2500 ms wanted).
    move "$red_label_x" "$red_label_y"
    sleep 0.5
    move "$choose_x" "$choose_y"
    stays_hidden "the first 300 ms on the colour button" choose "$choose_x" "$choose_y" 300
    took=$(await_tip on choose "$choose_x" "$choose_y" 1500)
    if [ -z "$took" ]; then
        fail "no tip '$hint_choose' below the pointer on the colour button"
    else
        echo "the colour button's tip came $took ms after 300 ms"
        took=$(await_tip off choose "$choose_x" "$choose_y" 4000)
        echo "and went after $took ms"
        if [ -z "$took" ]; then
            fail "the colour button's tip still shows after 4 s"
        elif [ "$took" -lt $((1500 - slack)) ]; then
            fail "the colour button's tip went after $took ms, want 2500"
        fi
    fi

    # A field's tip the same way; moving on to another hinted control while
    # it shows brings that one's tip at once.
    move "$red_label_x" "$red_label_y"
    sleep 0.5
    move "$red_x" "$red_y"
    [ -n "$(await_tip on red "$red_x" "$red_y" 1500)" ] || fail "no tip '$hint_red' on the red field"
    move "$copy_x" "$copy_y"
    took=$(await_tip on copy "$copy_x" "$copy_y" 1500)
    echo "moving on, the copy button's tip came after ${took:-(never)} ms"
    if [ -z "$took" ]; then
        fail "no tip '$hint_copy' after moving on to the copy button"
    elif [ "$took" -ge $((400 + slack)) ]; then
        fail "moving on to the copy button, its tip came after $took ms, want at once"
    fi

    # Leaving the control takes its tip away; a spot without a hint shows none.
    move "$red_label_x" "$red_label_y"
    [ -n "$(await_tip off copy "$copy_x" "$copy_y" 1000)" ] || fail "the copy button's tip stays after leaving it"

    # The disabled filter field has a hint but shows no tip.
    move "$filter_x" "$filter_y"
    stays_hidden "resting on the disabled filter field" filter "$filter_x" "$filter_y" 1500
    rm -rf "$tips"
}
