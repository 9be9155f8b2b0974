#!/usr/bin/env bash
# Takes the picture of the window at 200 % for the manual and the README: the PROJECT page,
# connected to the simulated Quillby with its demo content, on a virtual X server large enough
# for it. scripts/manual-screenshots.sh runs it at its end.
#
#   scripts/scaled-screenshot.sh [BUILD_DIR]     (default: build; the program must be built)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build}
APP="$BUILD/src/app/Quillby Manager"
SIM="$BUILD/tools/sim/quillby-sim"
OUT=docs/manual/images/window-200.png

if [ -z "${SCALED_SCREENSHOT_INNER:-}" ]; then
    export SCALED_SCREENSHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash scripts/scaled-screenshot.sh "$@"
fi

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

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/KAVRIN/Quillby Manager"
# 200 %, as if chosen on the ABOUT page before.
printf '{"windowScale": 200}\n' > "$XDG_CONFIG_HOME/KAVRIN/Quillby Manager/preferences.json"

. scripts/wait-for.sh

"$SIM" --socket "$WORK/sim.sock" --state "$WORK/state" > "$WORK/sim.log" 2>&1 &
SIM_PID=$!
wait_for 30 test -S "$WORK/sim.sock"

QUILLBY_VIRTUAL_DEVICE="$WORK/sim.sock" "$APP" > "$WORK/app.log" 2>&1 &
APP_PID=$!
wait_for 120 xdotool search --name "^Quillby Manager$" > /dev/null || { cat "$WORK/app.log" >&2; exit 1; }
WINDOW=$(xdotool search --name "^Quillby Manager$" | head -1)
wait_for 60 grep -q "computer connected" "$WORK/sim.log" || { cat "$WORK/sim.log" >&2; exit 1; }

# Taken once it has stopped changing for a second (the page asks the device once a second).
pixels() { convert "$1" rgba:- | md5sum; }
settled() {
    import -window "$WINDOW" "$WORK/a.png"
    sleep 1
    import -window "$WINDOW" "$WORK/b.png"
    [ "$(pixels "$WORK/a.png")" = "$(pixels "$WORK/b.png")" ]
}
xdotool mousemove 1900 1060   # out of the window
wait_for 60 settled && wait_for 60 settled
cp "$WORK/b.png" "$OUT"
echo "wrote $OUT ($(identify -format '%wx%h' "$OUT"))"
