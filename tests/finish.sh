# Sourced by the real-display test scripts, whose program under test is $pid.
# finish waits up to 5 s for it to end; sets status to its exit code, or
# "running" (and then leaves pid as it is).
finish() {
    status=running
    for _ in $(seq 50); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            pid=
            return
        fi
        sleep 0.1
    done
}
