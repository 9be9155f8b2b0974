#!/usr/bin/env bash
# Builds the Debian package (Release, application and tools only) and checks it as a user's
# machine would meet it: lintian finds no errors (warnings are printed), the desktop entry
# and the AppStream metadata validate, and the package unpacked into a temporary root runs:
# the installed application opens its 835 x 410 window under a virtual X server and, its
# folder being read-only, writes its log to the user's state folder; the installed
# quillby-cli and quillby-sim answer --help; man renders both manual pages.
#   scripts/package-check.sh [BUILD_DIR]      (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build-package}
JOBS=${JOBS:-2}
APP_ID=com.kavrin.quillbymanager

echo "=== package: build"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF \
    -DQUILLBY_SANITIZE=OFF -DQUILLBY_TSAN=OFF -DQUILLBY_ONLY= > /dev/null
cmake --build "$BUILD" -j "$JOBS"
rm -f "$BUILD"/quillby-manager_*.deb
(cd "$BUILD" && cpack -G DEB > /dev/null)
DEB=$(ls "$BUILD"/quillby-manager_*.deb)
echo "built $DEB"

WORK=$(mktemp -d)
XVFB_PID= APP_PID=
cleanup() {
    local status=$?
    set +e   # a stopped program reports its signal; that is no failure of this script
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    chmod -R u+w "$WORK" 2>/dev/null
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
fail() { echo "package-check: $*" >&2; exit 1; }
. scripts/wait-for.sh

echo "=== package: lintian"
# Errors fail the check; warnings and notes are shown for the record.
lintian --fail-on error --tag-display-limit 0 "$DEB" | tee "$WORK/lintian.txt"

echo "=== package: unpack"
ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
APPDIR="$ROOT/usr/lib/quillby-manager"
for f in "usr/bin/quillby-manager" "usr/bin/quillby-cli" "usr/bin/quillby-sim" \
         "usr/lib/quillby-manager/Quillby Manager" "usr/lib/quillby-manager/Resource/HW-quillby.png" \
         "usr/lib/quillby-manager/Manual/English/Quillby Manager User's Manual_EN.pdf" \
         "usr/lib/udev/rules.d/70-quillby.rules" "usr/share/applications/$APP_ID.desktop" \
         "usr/share/metainfo/$APP_ID.metainfo.xml" "usr/share/icons/hicolor/48x48/apps/quillby-manager.png" \
         "usr/share/man/man1/quillby-cli.1.gz" "usr/share/man/man1/quillby-sim.1.gz"; do
    [ -e "$ROOT/$f" ] || fail "the package has no /$f"
done
grep -q 'SUBSYSTEM=="hidraw".*ATTRS{idProduct}=="0049".*TAG+="uaccess"' "$ROOT/usr/lib/udev/rules.d/70-quillby.rules" \
    || fail "the udev rule does not tag the device's hidraw node uaccess"

echo "=== package: desktop entry and AppStream metadata"
desktop-file-validate "$ROOT/usr/share/applications/$APP_ID.desktop"
appstreamcli validate --no-net --explain "$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml"

echo "=== package: installed command-line programs and manual pages"
# The help is read whole before it is searched: "grep -q" in a pipe stops reading at the first
# match, and the program's next write then dies of SIGPIPE, which pipefail reports as a failure.
cli_help=$("$ROOT/usr/bin/quillby-cli" --help)
grep -q "restore DIR" <<< "$cli_help" || fail "quillby-cli --help does not list restore"
sim_help=$("$ROOT/usr/bin/quillby-sim" --help)
grep -q -- "--socket PATH" <<< "$sim_help" || fail "quillby-sim --help is not its help"
for page in quillby-manager quillby-cli quillby-sim; do
    out=$(MANWIDTH=80 man -l "$ROOT/usr/share/man/man1/$page.1.gz" 2> "$WORK/man-$page.err" | col -b)
    [ -s "$WORK/man-$page.err" ] && { cat "$WORK/man-$page.err" >&2; fail "man warns about $page.1"; }
    grep -q "^NAME" <<< "$out" || fail "man -l did not render $page.1"
done

echo "=== package: the installed application"
# As installed by a package manager, the program's folder is not the user's to write: a
# non-root user runs it (root may write anywhere), or the folder is made read-only.
chmod -R a-w "$ROOT/usr"
RUN_AS=()
USER_HOME="$WORK/home"
mkdir -p "$USER_HOME"
if [ "$(id -u)" -eq 0 ]; then
    RUN_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    chmod 755 "$WORK"
    chown nobody:nogroup "$USER_HOME"
fi
# A damaged settings file is one thing the program writes down at start-up.
SETTINGS="$USER_HOME/.config/KAVRIN/Quillby Manager"
"${RUN_AS[@]}" mkdir -p "$SETTINGS"
"${RUN_AS[@]}" sh -c 'printf "vltrjunk" > "$1/DirectorySetting.bin"' sh "$SETTINGS"

DISPLAY_NUMBER=$(( 90 + RANDOM % 100 ))
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ]; do DISPLAY_NUMBER=$(( DISPLAY_NUMBER + 1 )); done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp > "$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
wait_for 30 xdpyinfo > /dev/null 2>&1 || fail "the virtual X server did not start"

env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$USER_HOME" \
    "${RUN_AS[@]}" "$ROOT/usr/bin/quillby-manager" > "$WORK/app.log" 2>&1 &
APP_PID=$!
window_shown() {
    local id
    id=$(xdotool search --name "^Quillby Manager$" 2>/dev/null | head -1)
    [ -n "$id" ] && xwininfo -id "$id" > "$WORK/window.txt" 2>/dev/null
}
wait_for 120 window_shown || { cat "$WORK/app.log" >&2; fail "the installed application opened no window"; }
grep -q "Width: 835" "$WORK/window.txt" && grep -q "Height: 410" "$WORK/window.txt" \
    || { cat "$WORK/window.txt" >&2; fail "the window is not 835 x 410"; }
LOG="$USER_HOME/.local/state/quillby-manager/log.txt"
wait_for 60 test -s "$LOG" || fail "no log in the user's state folder ($LOG)"
grep -q "DirectorySettingManager" "$LOG" || { cat "$LOG" >&2; fail "the log does not say what went wrong"; }
[ ! -e "$APPDIR/log.txt" ] || fail "the log was written beside the installed program"
echo "window 835 x 410; log in ~/.local/state/quillby-manager/log.txt:"
sed 's/^/    /' "$LOG"

echo "=== package: $(basename "$DEB") passed ($(grep -c '^W:' "$WORK/lintian.txt" || true) lintian warnings)"
