#!/usr/bin/env bash
# Checks that the PDF manual holds every chapter and section of its Markdown source:
# each heading of docs/manual/*.md must appear in the text pdftotext reads from the PDF.
#   scripts/check-manual.sh MANUAL.pdf [SOURCE_DIR]
set -euo pipefail
pdf=$1
source_dir=${2:-$(dirname "$0")/../docs/manual}

[ -s "$pdf" ] || { echo "check-manual: $pdf is missing or empty" >&2; exit 1; }
# One line of text, single spaces: headings may be broken across lines in the PDF.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr '\n\f' '  ' | tr -s ' ')

missing=0 found=0
while IFS= read -r heading; do
    if [[ "$text" == *"$heading"* ]]; then
        found=$((found + 1))
    else
        echo "check-manual: section \"$heading\" is not in $pdf" >&2
        missing=$((missing + 1))
    fi
done < <(awk '/^```/ { fence = !fence } !fence && /^#+ / { sub(/^#+ +/, ""); gsub(/[`*]/, ""); print }' "$source_dir"/*.md)

if [ "$found" -eq 0 ]; then
    echo "check-manual: no headings found in $source_dir" >&2
    exit 1
fi
echo "check-manual: $found sections in $pdf, $missing missing"
[ "$missing" -eq 0 ]
