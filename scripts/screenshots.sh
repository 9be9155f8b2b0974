#!/usr/bin/env bash
# Takes the pictures in docs/ under a virtual X server, against the simulated device with
# its demo content and a data directory of demo files: the project page, the chord-set
# page, the progress window in the middle of an import, the window of a batch of imports
# and the question about a name the Quillby has already. Nothing of the user's own
# folders is used (HOME points at a temporary folder).
#   scripts/screenshots.sh            (BUILD=<dir> to use another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [ -z "${SCREENSHOT_INNER:-}" ]; then
    bash scripts/setup.sh
    BUILD=${BUILD:-build}
    # An existing build folder keeps its own configuration.
    [ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY= >/dev/null
    cmake --build "$BUILD" -j 2 --target quillby_manager quillby_sim
    export BUILD SCREENSHOT_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0"
fi

WORK=$(mktemp -d)
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
python3 scripts/make_demo_files.py "$HOME/KAVRIN/Quillby"

# Slow packets, so that an import of a project of eight patterns takes a few seconds.
"$BUILD/tools/sim/quillby-sim" --socket "$WORK/sim.sock" --state "$WORK/device" --delay-ms 60 >"$WORK/sim.log" 2>&1 &
SIM=$!
APP=""
trap 'kill $APP $SIM 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 1 100); do [ -S "$WORK/sim.sock" ] && break; sleep 0.1; done

QUILLBY_VIRTUAL_DEVICE="$WORK/sim.sock" "$BUILD/src/app/Quillby Manager" >"$WORK/app.log" 2>&1 &
APP=$!

WIN=""
for _ in $(seq 1 100); do
    WIN=$(xdotool search --name "^Quillby Manager$" 2>/dev/null | head -n 1 || true)
    [ -n "$WIN" ] && break
    sleep 0.2
done
[ -n "$WIN" ] || { echo "the window did not open" >&2; exit 1; }
sleep 4 # the device poll and the first list answers

# The window's content origin on the screen; page coordinates below are the content's.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep "${3:-0.5}"; }
shot() { import -window root -crop 835x410+"$X"+"$Y" +repage "$ROOT/docs/$1"; }

shot main-window.png

click 160 26 3          # the CHORDSET tab
shot chordset-page.png

click 60 26 3           # back to PROJECT
# The device list's rows start below its header, 21 pixels apart (page at 10,42).
click 120 $((42 + 39 + 1 + 23 + 21 * 2 + 10))   # the third row, "HOUSE 124"
click $((10 + 360 + 19)) $((42 + 114 + 19)) 1.5   # the import arrow
import -window root -crop 835x410+"$X"+"$Y" +repage "$ROOT/docs/progress-window.png"

# Several at once: once that import is over, "HOUSE 124" and a Shift+click two rows further
# down, then the import arrow: one window for the batch.
sleep 8
click 120 $((42 + 39 + 1 + 23 + 21 * 2 + 10))
xdotool mousemove $((X + 120)) $((Y + 42 + 39 + 1 + 23 + 21 * 4 + 10)) keydown shift click 1 keyup shift
sleep 0.5
click $((10 + 360 + 19)) $((42 + 114 + 19)) 1.5
import -window root -crop 835x410+"$X"+"$Y" +repage "$ROOT/docs/batch-window.png"

# A name the Quillby has already: once the batch is over (its summary closed), BASS STUDY
# and a Ctrl+click on the imported HOUSE 124 file (PC/Mac rows from y = 115, 21 apart), then
# the export arrow: BASS STUDY goes, and the question about HOUSE 124 opens.
sleep 16
xdotool key Return
sleep 1
click 500 115
xdotool mousemove $((X + 500)) $((Y + 115 + 21 * 2)) keydown ctrl click 1 keyup ctrl
sleep 0.5
click $((10 + 360 + 19)) $((42 + 172 + 19)) 6
shot name-collision.png
xdotool key Escape
echo "pictures written to docs/"
