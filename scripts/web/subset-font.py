#!/usr/bin/python3
"""Cuts the system font down to the characters the game can show, for the browser's download.

    subset-font.py FONT OUT SOURCE_DIR...

Every character in the game's sources and in the generated assets' text files is kept, with printable
ASCII and the full-width punctuation; the font's first face is written as one font file. (Run by
Debian's python3, which has fontTools from python3-fonttools.)
"""
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_FILES = (".cpp", ".h", ".json", ".txt", ".plist", ".csb", ".fnt", ".xml")


def characters(dirs):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0x3000, 0x3040))  # CJK punctuation
    chars.update(chr(c) for c in range(0xFF00, 0xFFF0))  # full-width forms
    for top in dirs:
        for folder, _, names in os.walk(top):
            for name in names:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ch >= " ")
    return chars


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    font_path, out, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops are no news
    with open(font_path, "rb") as f:
        collection = f.read(4) == b"ttcf"
    font = TTCollection(font_path).fonts[0] if collection else TTFont(font_path)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in characters(dirs)])
    sub.subset(font)
    font.save(out)


if __name__ == "__main__":
    main()
