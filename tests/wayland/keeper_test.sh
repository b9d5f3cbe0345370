#!/usr/bin/env bash
# The Wayland keeper on its own in a real session (run through
# scripts/with-sway), with real clients: wl-copy stands in for the picker's
# copy (its offer lists the picker's private type) and for other programs,
# wl-paste pastes, idle_reader asks and never reads, typed_copy copies with
# many types.
# Usage: keeper_test.sh KEEPER IDLE_READER TYPED_COPY
set -euo pipefail
. "$(dirname "$0")/sway.sh"
keeper=$1 idle_reader=$2 typed_copy=$3
scratch work -d
at_exit clear_clipboard

owner=application/x-povcolor-copy-0123456789abcdef0123456789abcdef
other_run=application/x-povcolor-copy-fedcba9876543210fedcba9876543210

# The picker's own copy: an offer that lists TYPE (wl-copy serves it in the
# background until the selection changes).
own_copy() { printf 'picker' | wl-copy -t "$1"; }
# The picker's copy from a program that lists N other types before TYPE.
copy_after_others() {
    local i others=()
    for i in $(seq "$1"); do others+=("application/x-other-$i"); done
    spawn typed "$work/typed" "$typed_copy" picker "${others[@]}" "$2"
    await -t 5 said offered "$work/typed" || true
}
hex() { od -An -v -tx1 | tr -d ' \n'; }
# The CPU time process PID has used, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Has idle_reader PID (its output in FILE) report its pipes; sets pipes and
# states to their runs, "gone" for a pipe the keeper let go with or without
# writing ("8 gone, 32 full").
pipe_report() {
    idle_pipes "$1" "$2"
    states=$(printf '%s\n' "${pipes[@]}" | sed 's/^empty$/gone/; s/^closed$/gone/' | uniq -c |
        awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2}')
}
states_are() { pipe_report "$1" "$2"; [ "$states" = "$3" ]; }

# Starts the keeper with TEXT (printf format) and OWNER-TYPE; sets pid. (The
# text comes on its standard input, which spawn would leave at /dev/null.)
start_keeper() {
    # shellcheck disable=SC2059
    printf "$1" >"$work/in"
    "$keeper" "$2" <"$work/in" >"$work/out" 2>&1 &
    pid=$!
    at_exit stop "$pid"
}
# Whether the keeper has said its word or ended; sets got to owned or its
# exit status.
outcome() {
    if said owned "$work/out"; then got=owned; return; fi
    running "$pid" && return 1
    got=0
    wait "$pid" || got=$?
}
# Waits up to 5 s for the outcome; got is silent when there is none.
await_outcome() {
    got=silent
    await -t 5 outcome || true
}
# Waits up to 1 s for the keeper to end; sets ended to its status or running.
await_end() {
    finish "$pid" 1
    ended=$status
}

# --- It takes the selection only while the picker's copy is current --------
# what the selection offers | argument       | text        | outcome  | selection after
while IFS='|' read -r offer argument text want after; do
    read -r offer argument text want after <<<"$offer $argument $text $want $after"
    case $offer in
    owner) own_copy "$owner" ;;
    owner-after-*) copy_after_others "${offer#owner-after-}" "$owner" ;;
    other-run-after-*) copy_after_others "${offer#other-run-after-}" "$other_run" ;;
    other-run) own_copy "$other_run" ;;
    plain) printf 'other' | wl-copy ;;
    nothing) wl-copy --clear ;;
    esac
    start_keeper "$text" "$argument"
    await_outcome
    [ "$got" = "$want" ] || fail "$offer, $argument, '$text': $got, want $want"
    now=$(wl_paste -n 2>/dev/null || echo none)
    [ "$now" = "$after" ] || fail "$offer, $argument, '$text': the selection is '$now', want '$after'"
    stop "$pid"
done <<'TABLE'
owner     | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept  | owned | kept
owner-after-12      | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept | owned | kept
owner-after-300     | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept | owned | kept
other-run-after-12  | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept | 3     | picker
other-run | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept  | 3     | picker
plain     | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept  | 3     | other
nothing   | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | kept  | 3     | none
plain     | text/plain                                                   | kept  | 1     | other
owner     | application/x-povcolor-copy-0123456789abcdef                 | kept  | 1     | picker
owner     | application/x-povcolor-copy-0123456789ABCDEF0123456789ABCDEF | kept  | 1     | picker
owner     | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | \xff  | 1     | picker
owner     | application/x-povcolor-copy-0123456789abcdef0123456789abcdef | \xc0\xaf | 1     | picker
TABLE
# No text at all.
own_copy "$owner"
start_keeper '' "$owner"
await_outcome
[ "$got" = 1 ] || fail "an empty text: $got, want status 1"

# --- It serves the five text types, STRING only for Latin-1 -----------------
# text (printf)          | types offered, in order                                   | UTF-8 hex        | Latin-1 hex
while IFS='|' read -r text types utf8 latin1; do
    read -r text <<<"$text"
    read -r types utf8 latin1 <<<"$types $utf8 $latin1"
    own_copy "$owner"
    start_keeper "$text" "$owner"
    await_outcome
    [ "$got" = owned ] || { fail "'$text' not kept: $got"; continue; }
    listed=$(wl_paste -l | paste -sd, -)
    [ "$listed" = "$types" ] || fail "'$text': offers $listed, want $types"
    for type in text/plain\;charset=utf-8 text/plain UTF8_STRING TEXT STRING; do
        want=$utf8
        if [ "$type" = STRING ] || [ "$type" = TEXT ]; then want=${latin1/-/$utf8}; fi
        [ "$type" = STRING ] && [ "$latin1" = - ] && continue
        got=$(wl_paste -n -t "$type" | hex)
        [ "$got" = "$want" ] || fail "'$text' as $type: $got, want $want"
    done
    stop "$pid"
done <<'TABLE'
color rgb<1, 0.5, 0>     | text/plain;charset=utf-8,text/plain,UTF8_STRING,TEXT,STRING | 636f6c6f72207267623c312c20302e352c20303e | 636f6c6f72207267623c312c20302e352c20303e
caf\xc3\xa9             | text/plain;charset=utf-8,text/plain,UTF8_STRING,TEXT,STRING | 636166c3a9       | 636166e9
\xe3\x82\x80\xe3\x81\xab | text/plain;charset=utf-8,text/plain,UTF8_STRING,TEXT        | e38280e381ab     | -
TABLE

# --- It ends as soon as another client copies, within a second ---------------
own_copy "$owner"
start_keeper 'kept' "$owner"
await_outcome
[ "$got" = owned ] || fail "not kept before another copy: $got"
printf 'newer' | wl-copy
await_end
[ "$ended" = 0 ] || fail "after another copy the keeper is $ended, want ended with 0"
[ "$(wl_paste -n)" = newer ] || fail "the other copy is '$(wl_paste -n)', want 'newer'"
own_copy "$owner"
start_keeper 'kept' "$owner"
await_outcome
[ "$got" = owned ] || fail "not kept before the clear: $got"
wl-copy --clear
await_end
[ "$ended" = 0 ] || fail "after the selection was cleared the keeper is $ended, want ended with 0"

# --- A requestor that never reads stalls nobody; one that hangs up ends nothing
# The longest text a field holds, more than a pipe takes at once.
long=$(head -c 98301 /dev/zero | tr '\0' 'x')
own_copy "$owner"
start_keeper "$long" "$owner"
await_outcome
[ "$got" = owned ] || fail "the longest text not kept: $got"
spawn idle "$work/idle" "$idle_reader" text/plain
await -t 5 said asked "$work/idle" || fail "the idle requestor never asked"
wl_paste -n -t text/plain | head -c 10 >/dev/null || true
got=$(wl_paste -n -t UTF8_STRING | wc -c) || true
[ "$got" = 98301 ] || fail "beside a requestor that never reads, a paste got $got bytes, want 98301"
running "$pid" || fail "the keeper ended beside a requestor that never reads or one that hung up"
# Many that never read: the keeper serves 32 at once, the oldest giving way
# to the newest, and fills the pipes of those it keeps.
spawn idle40 "$work/idle40" "$idle_reader" text/plain 40
await -t 5 said asked "$work/idle40" || fail "the 40 requestors that never read never asked"
await -t 5 states_are "$idle40" "$work/idle40" "8 gone, 32 full" || fail "of 40 requestors that never read, the pipes are $states, want 8 gone, 32 full"
got=$(wl_paste -n -t UTF8_STRING | wc -c) || true
[ "$got" = 98301 ] || fail "beside 40 requestors that never read, a paste got $got bytes, want 98301"
pipe_report "$idle40" "$work/idle40"
[ "$states" = "9 gone, 31 full" ] || fail "after a paste beside them, the 40 pipes are $states, want 9 gone, 31 full"

# --- A requestor that dies with a full pipe is let go: its pipe then shows
# an error at every poll and never room, which would keep the keeper busy.
spawn dying "$work/dying" "$idle_reader" text/plain
await -t 5 said asked "$work/dying" || fail "the requestor about to die never asked"
await -t 5 states_are "$dying" "$work/dying" "1 full" || fail "the pipe of the requestor about to die is $states, want full"
kill -KILL "$dying"
wait "$dying" 2>/dev/null || true
hz=$(getconf CLK_TCK)
since=$(now_ms)
used=$(cpu_ticks "$pid")
# Two seconds in which a keeper busy with the dead pipe would use its time.
sleep 2
used=$(($(cpu_ticks "$pid") - used))
elapsed=$((($(now_ms) - since) * hz / 1000))
[ $((used * 10)) -lt "$elapsed" ] ||
    fail "after a requestor died with a full pipe the keeper used $used of $elapsed clock ticks, want under a tenth"
running "$pid" || fail "the keeper ended after a requestor died with a full pipe"

# --- It holds nothing of whoever started it but its pipes, and those only
# until its word: a pipeline through it ends while it keeps the text.
own_copy "$owner"
mkfifo "$work/pipe"
spawn reader "$work/piped" cat "$work/pipe"
printf 'kept' | "$keeper" "$owner" >"$work/pipe" 2>&1 &
pid=$!
at_exit stop "$pid"
if ! await -t 5 gone "$reader"; then
    fail "a pipeline through the keeper did not end"
else
    [ "$(cat "$work/piped")" = owned ] || fail "the keeper said '$(cat "$work/piped")', want 'owned'"
    [ "$(wl_paste -n)" = kept ] || fail "after the pipeline ended the selection is '$(wl_paste -n)', want 'kept'"
fi
if running "$pid"; then
    held=$(for fd in "/proc/$pid/fd/"*; do readlink "$fd"; done | grep -v -e '^/dev/null$' -e '^socket:' || true)
    [ -z "$held" ] || fail "the keeper holds $(echo "$held" | tr '\n' ' ')"
else
    fail "the keeper of the pipeline is not running"
fi

# --- It ends when the compositor goes (the session's last case) -------------
own_copy "$owner"
start_keeper 'kept' "$owner"
await_outcome
[ "$got" = owned ] || fail "not kept before the compositor went: $got"
swaymsg exit >/dev/null 2>&1 || true
await_end
[ "$ended" = 2 ] || fail "after the compositor went the keeper is $ended, want ended with 2"

conclude "keeper, every case"
