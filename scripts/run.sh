#!/usr/bin/env bash
# Installs what is missing, builds the application and the simulated device, starts the
# simulated device with its demo content and opens the application connected to it.
# Closing the window ends both. To use a real Quillby instead: QUILLBY_DEVICE=real scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The window needs a graphical display; say so now rather than after a build. The display
# tried is the one the program would use: DISPLAY, or ":0.0" when it is not set. Where the
# X library is not installed yet the check is left to the program itself.
display_name="${DISPLAY:-:0.0}"
display_status=0
python3 - "$display_name" <<'PY' 2>/dev/null || display_status=$?
import ctypes, ctypes.util, sys
try:
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
except OSError:
    sys.exit(2)
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(sys.argv[1].encode())
if not display:
    sys.exit(1)
x11.XCloseDisplay(display)
PY
if [ "$display_status" -eq 1 ]; then
    note=""
    [ -n "${DISPLAY:-}" ] || note=" (DISPLAY is not set)"
    echo "Quillby Manager needs a graphical display, but cannot open the X display \"$display_name\"$note." >&2
    exit 1
fi

bash scripts/setup.sh

BUILD=build
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY=
cmake --build "$BUILD" -j "$(nproc)" --target quillby_manager quillby_sim

APP="$BUILD/src/app/Quillby Manager"
if [ "${QUILLBY_DEVICE:-sim}" = "real" ]; then
    unset QUILLBY_VIRTUAL_DEVICE
    exec "$APP"
fi

RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp}
SOCKET="$RUNTIME_DIR/quillby-sim-demo-$(id -u).sock"
STATE="${XDG_DATA_HOME:-$HOME/.local/share}/quillby-sim/demo"
mkdir -p "$STATE"

"$BUILD/tools/sim/quillby-sim" --socket "$SOCKET" --state "$STATE" > "$BUILD/quillby-sim.log" 2>&1 &
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null; wait "$SIM_PID" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
    [ -S "$SOCKET" ] && break
    if ! kill -0 "$SIM_PID" 2>/dev/null; then
        echo "The simulated device did not start; see $BUILD/quillby-sim.log" >&2
        exit 1
    fi
    sleep 0.1
done
[ -S "$SOCKET" ] || { echo "The simulated device did not open $SOCKET" >&2; exit 1; }

# A first run finds the data directory empty: a few example files show the computer side.
DATA="$HOME/KAVRIN/Quillby"
if [ -z "$(ls -A "$DATA" 2>/dev/null)" ]; then
    python3 scripts/make_demo_files.py "$DATA"
    echo "Example project and chord-set files written to $DATA"
fi

echo "Simulated Quillby on $SOCKET (state in $STATE, log in $BUILD/quillby-sim.log)"
QUILLBY_VIRTUAL_DEVICE="$SOCKET" "$APP"
