#!/usr/bin/python3
"""Cuts DejaVu Sans Mono down to the glyphs of code page 852 for the site.

subset-font.py GLYPHS.txt OUT.ttf: keeps the characters of GLYPHS.txt (as the
console's code page table lists them), names the result apart from the full
font as its licence asks of a changed font, and sets the line metrics to the
box drawings' extent, so that a line as high as a cell joins them without gaps.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FAMILY = "Console 852 DejaVu Sans Mono"


def main(glyphs_path, out_path):
    with open(glyphs_path, encoding="utf-8") as glyphs:
        text = glyphs.read().replace("\n", "")
    font = TTFont(SOURCE)
    cmap = font.getBestCmap()
    missing = sorted({f"U+{ord(c):04X}" for c in text if ord(c) not in cmap})
    if missing:
        sys.exit(f"{SOURCE} lacks {' '.join(missing)}")
    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    box = font["glyf"][cmap[0x2588]]  # the full block spans the whole cell
    ascent, descent = box.yMax, box.yMin
    font["hhea"].ascent, font["hhea"].descent, font["hhea"].lineGap = ascent, descent, 0
    os2 = font["OS/2"]
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, -descent

    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 16):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "")
    font.save(out_path)


if __name__ == "__main__":
    main(*sys.argv[1:])
