#!/usr/bin/env python3
"""Writes a few project (.prj) and chord-set (.chs) files into a folder, in the layout the
device uses: 4096-byte blocks, the first one starting 0x83 0x49 with the name at byte
4020 and (for projects) the pattern count at byte 4092, then one "se" block per pattern.

    scripts/make_demo_files.py FOLDER
"""
import os
import sys

BLOCK = 4096
NAME_OFFSET = 4020
NAME_FIELD = 33
COUNT_OFFSET = 4092

PROJECTS = [("CITY LIGHTS", 6), ("MORNING DEMO", 3), ("BASS STUDY", 1)]
CHORDSETS = ["WARM PADS", "MINOR MOODS"]


def first_block(name, pattern_count, seed):
    block = bytearray((seed * 7 + i) % 251 for i in range(BLOCK))
    block[0], block[1] = 0x83, 0x49
    field = name.encode("ascii")[: NAME_FIELD - 1]
    block[NAME_OFFSET:NAME_OFFSET + NAME_FIELD] = field + bytes(NAME_FIELD - len(field))
    block[COUNT_OFFSET] = pattern_count
    return bytes(block)


def pattern_block(seed):
    block = bytearray((seed * 13 + i) % 241 for i in range(BLOCK))
    block[0:2] = b"se"
    return bytes(block)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for seed, (name, patterns) in enumerate(PROJECTS, start=1):
        data = first_block(name, patterns, seed) + b"".join(pattern_block(seed * 10 + k) for k in range(patterns))
        with open(os.path.join(folder, name.replace(" ", "_") + "_20260101_120000.prj"), "wb") as f:
            f.write(data)
    for seed, name in enumerate(CHORDSETS, start=20):
        with open(os.path.join(folder, name.replace(" ", "_") + "_20260101_120000.chs"), "wb") as f:
            f.write(first_block(name, 0, seed))


if __name__ == "__main__":
    main()
