#!/bin/sh
# Draws the application icon (a blue tile with the device's display and its 4 x 4 pads) at
# 1024 x 1024 and scales it to the icon theme's sizes, writing quillby-manager-<size>.png
# beside this script. Needs ImageMagick's convert (CONVERT=... to choose one).
set -eu
cd "$(dirname "$0")"
CONVERT=${CONVERT:-convert}

pads=""
row=0
while [ $row -lt 4 ]; do
    col=0
    while [ $col -lt 4 ]; do
        x=$((232 + col * 150)); y=$((400 + row * 130))
        pads="$pads -draw 'roundrectangle $x,$y $((x + 110)),$((y + 100)) 18,18'"
        col=$((col + 1))
    done
    row=$((row + 1))
done

eval "$CONVERT" -size 1024x1024 xc:none \
    -fill "'#007DE1'" -stroke "'#004F8F'" -strokewidth 16 -draw "'roundrectangle 40,40 984,984 180,180'" \
    -fill "'#0B2233'" -stroke none -draw "'roundrectangle 200,170 824,330 30,30'" \
    -fill "'#5FD3F3'" -draw "'rectangle 250,215 520,240'" -draw "'rectangle 250,265 700,290'" \
    -fill "'#F5F5F5'" "$pads" \
    -fill "'#FFB22E'" -draw "'roundrectangle 382,400 492,500 18,18'" \
    -strip PNG32:quillby-manager-1024.png

for size in 16 22 24 32 48 64 128 256 512; do
    "$CONVERT" quillby-manager-1024.png -resize ${size}x${size} -strip PNG32:quillby-manager-$size.png
done
rm quillby-manager-1024.png
