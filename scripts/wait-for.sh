# Sourced by the scripts that drive programs under a virtual X server.
# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds;
# fails with a line on standard error when SECONDS have passed.
wait_for() {
    local limit=$(( $1 * 10 )); shift
    for _ in $(seq 1 "$limit"); do
        "$@" && return 0
        sleep 0.1
    done
    echo "gave up waiting for: $*" >&2
    return 1
}
