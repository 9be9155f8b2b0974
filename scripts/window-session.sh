# Sourced by the picture scripts: the simulated Quillby and the program, in a home of their
# own under a temporary folder, both stopped and the folder removed when the script ends.
#   start_window_session PREFERENCES_JSON    (needs APP and SIM; sets WORK, WINDOW,
#                                             SIM_PID and APP_PID)
# PREFERENCES_JSON goes into the program's preferences.json, as if chosen before.
. scripts/wait-for.sh

WORK=$(mktemp -d)
SIM_PID= APP_PID=
cleanup() {
    local status=$?
    set +e   # a stopped program reports its signal; that is no failure of this script
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

# The pixels of a picture, to tell two pictures apart.
pixels() { convert "$1" rgba:- | md5sum; }

start_window_session() {
    export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
    mkdir -p "$XDG_CONFIG_HOME/KAVRIN/Quillby Manager"
    printf '%s\n' "$1" > "$XDG_CONFIG_HOME/KAVRIN/Quillby Manager/preferences.json"

    "$SIM" --socket "$WORK/sim.sock" --state "$WORK/state" > "$WORK/sim.log" 2>&1 &
    SIM_PID=$!
    wait_for 30 test -S "$WORK/sim.sock"

    QUILLBY_VIRTUAL_DEVICE="$WORK/sim.sock" "$APP" > "$WORK/app.log" 2>&1 &
    APP_PID=$!
    wait_for 120 xdotool search --name "^Quillby Manager$" > /dev/null || { cat "$WORK/app.log" >&2; exit 1; }
    WINDOW=$(xdotool search --name "^Quillby Manager$" | head -1)
    # The pictures show the program connected.
    wait_for 60 grep -q "computer connected" "$WORK/sim.log" || { cat "$WORK/sim.log" >&2; exit 1; }
}
