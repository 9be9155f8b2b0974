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

# The Windows form of a path. Once in many runs a conversion under Wine ended with
# quillby-cli's usage error (2), which an empty path from winepath would give; an empty
# answer is asked for again, and after three the conversion is not run (125, shown as the
# Windows exit code).
windows_path() {
    local path
    for _ in 1 2 3; do
        path=$(winepath -w "$1" 2> /dev/null || true)
        if [ -n "$path" ]; then
            printf '%s\n' "$path"
            return 0
        fi
    done
    echo "winepath gave no Windows path for $1" >&2
    return 1
}

# Runs one conversion under Wine; its messages go to WORK/windows-stderr.
run_windows() {
    local command=$1 input=$2 name=$3 win_input win_output
    : > "$WORK/windows-stderr"
    win_input=$(windows_path "$input") || return 125
    win_output=$(windows_path "$WORK/windows/$name") || return 125
    wine "$WINDOWS_CLI" "$command" "$win_input" -o "$win_output" > /dev/null 2> "$WORK/windows-stderr"
}

# Runs one conversion with both programs; the inputs and outputs are given by name.
compare() {
    local command=$1 input=$2 name=$3
    local linux_rc=0 windows_rc=0
    "$LINUX_CLI" "$command" "$input" -o "$WORK/linux/$name" > /dev/null 2>&1 || linux_rc=$?
    run_windows "$command" "$input" "$name" || windows_rc=$?
    if [ "$linux_rc" != "$windows_rc" ]; then
        # A real difference repeats; a second run tells it from a hiccup of Wine's, whose
        # messages are shown so that its cause can be found.
        echo "$command $input: exit code $linux_rc on Linux, $windows_rc on Windows at the first run; running it again. Its messages:"
        sed 's/^/    /' "$WORK/windows-stderr" | grep -v ':fixme:' | head -20 || true
        windows_rc=0
        run_windows "$command" "$input" "$name" || windows_rc=$?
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
