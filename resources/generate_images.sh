#!/bin/sh
# Draws the pictures the pages load from the "Resource" folder. Each picture is drawn at four
# times its size and scaled down, which gives smooth edges: once to its size and once to twice
# its size ("<name>@2x.png", for windows drawn above 100 %). Needs ImageMagick's convert.
# Run from anywhere; writes the PNG files beside this script.
set -eu
cd "$(dirname "$0")"

# Folder button, 24 x 24: an amber folder with its tab.
convert -size 96x96 xc:none \
    -fill '#C98A1B' -stroke '#8A5A0C' -strokewidth 3 \
    -draw "roundrectangle 8,18 44,36 5,5" \
    -draw "roundrectangle 8,26 88,82 6,6" \
    -fill '#F2C14E' -stroke '#8A5A0C' \
    -draw "roundrectangle 8,36 88,82 6,6" \
    \( +clone -resize 48x48 -strip -write PNG32:folder_button@2x.png +delete \) \
    -resize 24x24 -strip PNG32:folder_button.png

# The device, 180 x 110: a dark body with a display, two knobs and a 4 x 4 pad grid.
{
    printf 'convert -size 720x440 xc:none '
    printf -- "-fill '#2E2E33' -stroke '#121214' -strokewidth 6 -draw 'roundrectangle 6,6 713,433 36,36' "
    printf -- "-fill '#1B3A4B' -stroke '#0B0B0C' -strokewidth 4 -draw 'roundrectangle 44,44 300,128 10,10' "
    printf -- "-fill '#5FD3F3' -stroke none -draw 'rectangle 64,70 170,78' -draw 'rectangle 64,92 240,100' "
    printf -- "-fill '#8C8C93' -stroke '#121214' -strokewidth 4 -draw 'circle 370,86 370,54' -draw 'circle 460,86 460,54' "
    printf -- "-fill '#121214' -stroke none -draw 'rectangle 366,56 374,76' -draw 'rectangle 456,56 464,76' "
    row=0
    while [ $row -lt 4 ]; do
        col=0
        while [ $col -lt 4 ]; do
            x=$((44 + col * 70)); y=$((170 + row * 62))
            colour='#D9D9DE'
            [ $row -eq 0 ] && [ $col -eq 0 ] && colour='#F0503C'
            printf -- "-fill '%s' -stroke '#121214' -strokewidth 3 -draw 'roundrectangle %d,%d %d,%d 8,8' " \
                "$colour" $x $y $((x + 56)) $((y + 48))
            col=$((col + 1))
        done
        row=$((row + 1))
    done
    col=0
    while [ $col -lt 8 ]; do
        x=$((360 + col * 40))
        printf -- "-fill '#4A4A52' -stroke '#121214' -strokewidth 3 -draw 'roundrectangle %d,180 %d,392 6,6' " $x $((x + 24))
        printf -- "-fill '#D9D9DE' -stroke none -draw 'rectangle %d,%d %d,%d' " $((x + 2)) $((230 + (col * 37) % 130)) $((x + 22)) $((246 + (col * 37) % 130))
        col=$((col + 1))
    done
    printf -- "\\( +clone -resize 360x220 -strip -write PNG32:HW-quillby@2x.png +delete \\) "
    printf -- "-resize 180x110 -strip PNG32:HW-quillby.png\n"
} > /tmp/quillby-device-draw.sh
sh /tmp/quillby-device-draw.sh
rm -f /tmp/quillby-device-draw.sh

# MIDI file icon, 40 x 48: a page with a folded corner and an eighth note.
convert -size 160x192 xc:none \
    -fill white -stroke '#3C3C3C' -strokewidth 6 \
    -draw "polygon 12,6 112,6 148,42 148,186 12,186" \
    -fill '#D8D8D8' -draw "polygon 112,6 112,42 148,42" \
    -fill '#1F6FB5' -stroke none \
    -draw "ellipse 62,140 22,16 0,360" \
    -draw "rectangle 78,60 88,140" \
    -draw "polygon 88,60 120,84 120,100 88,80" \
    \( +clone -resize 80x96 -strip -write PNG32:smf_file_icon@2x.png +delete \) \
    -resize 40x48 -strip PNG32:smf_file_icon.png

# Drop area, 174 x 110: a dashed frame with an arrow pointing into it.
convert -size 696x440 xc:none \
    -fill '#F4F8FC' -stroke '#7D7D7D' -strokewidth 8 \
    -draw "stroke-dasharray 28 18 roundrectangle 8,8 687,431 30,30" \
    -fill '#1F6FB5' -stroke none \
    -draw "rectangle 318,90 378,250" \
    -draw "polygon 258,240 438,240 348,340" \
    \( +clone -resize 348x220 -strip -write PNG32:drop_area_icon@2x.png +delete \) \
    -resize 174x110 -strip PNG32:drop_area_icon.png
