# Sourced by real-display test scripts: await COMMAND... runs COMMAND every
# 0.1 s until it succeeds, for at most 5 s; its status says whether it did.
await() {
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
