#!/usr/bin/env bash
# quillby-cli.exe under Wine and the Linux quillby-cli must turn the same input into the
# same bytes: every test MIDI file through quantise, then every pattern block that gave
# through render. Exit codes must agree too. Run under Wine's environment (test-windows.sh).
# Usage: scripts/compare-windows-cli.sh LINUX_CLI WINDOWS_CLI WORK_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
LINUX_CLI=$1
WINDOWS_CLI=$2
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK/linux" "$WORK/windows"

compared=0
differences=0

# Runs one conversion with both programs; the inputs and outputs are given by name.
compare() {
    local command=$1 input=$2 name=$3
    local linux_rc=0 windows_rc=0
    "$LINUX_CLI" "$command" "$input" -o "$WORK/linux/$name" > /dev/null 2>&1 || linux_rc=$?
    wine "$WINDOWS_CLI" "$command" "$(winepath -w "$input")" -o "$(winepath -w "$WORK/windows/$name")" \
        > /dev/null 2>&1 || windows_rc=$?
    if [ "$linux_rc" != "$windows_rc" ]; then
        # Seen once in many runs: one conversion ended with 2 under Wine and 0 on Linux, and
        # never again. A real difference repeats; a second run tells the two apart.
        windows_rc=0
        wine "$WINDOWS_CLI" "$command" "$(winepath -w "$input")" -o "$(winepath -w "$WORK/windows/$name")" \
            > /dev/null 2>&1 || windows_rc=$?
    fi
    compared=$((compared + 1))
    if [ "$linux_rc" != "$windows_rc" ]; then
        echo "$command $input: exit code $linux_rc on Linux, $windows_rc on Windows"
        differences=$((differences + 1))
    elif [ "$linux_rc" = 0 ] && ! cmp -s "$WORK/linux/$name" "$WORK/windows/$name"; then
        echo "$command $input: the files differ"
        differences=$((differences + 1))
    fi
}

for mid in tests/midi/data/mtrk-only/*.mid fuzz/corpus/midi_import/*.mid; do
    compare quantise "$mid" "$(basename "$mid" .mid).bin"
done
rendered=0
for block in "$WORK"/linux/*.bin; do
    [ -e "$block" ] || continue
    cp "$block" "$WORK/input-$(basename "$block")"
    compare render "$WORK/input-$(basename "$block")" "$(basename "$block" .bin).mid"
    rendered=$((rendered + 1))
done

echo "$compared conversions compared ($rendered renders), $differences differences"
if [ "$rendered" = 0 ]; then
    echo "no pattern block came out of quantise: nothing was rendered" >&2
    exit 1
fi
[ "$differences" = 0 ]
