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

# 200 %, as if chosen on the ABOUT page before.
. scripts/window-session.sh
start_window_session '{"windowScale": 200}'

# Taken once it has stopped changing for a second (the page asks the device once a second).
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
