#!/usr/bin/env bash
# Takes the user manual's pictures again: the window on each of its four pages, connected
# to the simulated Quillby with its demo content, under a virtual X server. Run it after
# the window changed, look at docs/manual/images/, and commit the pictures.
#
#   scripts/manual-screenshots.sh [BUILD_DIR]     (default: build, a Release build it makes when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build}
APP="$BUILD/src/app/Quillby Manager"
SIM="$BUILD/tools/sim/quillby-sim"
OUT=docs/manual/images

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/manual-screenshots.sh "$@"
fi

if [ ! -x "$APP" ] || [ ! -x "$SIM" ]; then
    bash scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY=
    cmake --build "$BUILD" -j 2 --target quillby_manager quillby_sim
fi

# A home of its own: the pictures show the default data directory, empty of files; backups
# go into ~/Backups, as if chosen before (the first backup asks otherwise).
. scripts/window-session.sh
mkdir -p "$WORK/home/Backups"
start_window_session "{\"backupFolder\": \"$WORK/home/Backups\"}"

# Each page: click its tab (tabs are 100 pixels wide from x = 10, in the window's top
# strip) and take the window once it shows something else than the page before and has
# stopped changing for a second (the pages ask the device once a second).
PREVIOUS="$WORK/previous.png"
settled() {
    import -window "$WINDOW" "$WORK/a.png"
    [ ! -e "$PREVIOUS" ] || [ "$(pixels "$WORK/a.png")" != "$(pixels "$PREVIOUS")" ] || return 1
    sleep 1
    import -window "$WINDOW" "$WORK/b.png"
    [ "$(pixels "$WORK/a.png")" = "$(pixels "$WORK/b.png")" ]
}
shoot() {
    local tab=$1 name=$2
    xdotool mousemove --window "$WINDOW" $(( 60 + tab * 100 )) 20 click 1
    xdotool mousemove --window "$WINDOW" 830 405   # out of the way of the buttons
    wait_for 60 settled
    cp "$WORK/b.png" "$OUT/$name.png"
    cp "$WORK/b.png" "$PREVIOUS"
    echo "wrote $OUT/$name.png"
}

mkdir -p "$OUT"
shoot 0 project-page
shoot 1 chordset-page
shoot 2 pattern-page
shoot 3 about-page

# A backup from the ABOUT page (its button at 125, 205 in the window), its box at the end,
# then "Restore..." (265, 205): the folder chooser lists the backup, which is picked and
# opened, and the restore window shows it beside the Quillby.
xdotool mousemove --window "$WINDOW" 125 205 click 1
wait_for 120 bash -c 'ls "$0"/Quillby\ Backup\ */manifest.json > /dev/null 2>&1 && grep -q "\"complete\": true" "$0"/Quillby\ Backup\ */manifest.json' "$HOME/Backups"
sleep 2
import -window root "$WORK/box.png"
convert "$WORK/box.png" -crop 900x470+190+120 "$OUT/backup-done.png"
echo "wrote $OUT/backup-done.png"
xdotool key Return
sleep 1
xdotool mousemove --window "$WINDOW" 265 205 click 1
wait_for 30 xdotool search --name "Choose a backup to restore" > /dev/null
CHOOSER=$(xdotool search --name "Choose a backup to restore" | head -1)
sleep 1
xdotool mousemove --window "$CHOOSER" 160 87 click 1   # the backup's row
sleep 0.5
xdotool mousemove --window "$CHOOSER" 543 474 click 1  # Open
wait_for 30 xdotool search --name "^Restore$" > /dev/null
RESTORE=$(xdotool search --name "^Restore$" | head -1)
sleep 2
import -window "$RESTORE" "$OUT/restore-window.png"
echo "wrote $OUT/restore-window.png"

# The window at 200 % needs a larger screen, and the program allows one instance at a time.
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true   # ends by the signal
APP_PID=
bash scripts/scaled-screenshot.sh "$BUILD"
