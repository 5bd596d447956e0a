# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page's font: DejaVu Sans Mono (Debian's fonts-dejavu-core) cut
down to the glyphs of code page 437 and the few the page itself shows, as
WOFF2. Needs Debian's python3-fonttools and python3-brotli; the result is
kept in the source tree, so a build needs neither.

    /usr/bin/python3 web/font/subsetFont.py
"""

from pathlib import Path

from fontTools import subset

source = Path("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")
target = Path(__file__).with_name("DejaVuSansMono-cp437.woff2")

# The glyphs that code page 437 shows for the control codes 1 to 31 and 0x7F.
controlGlyphs = [
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6,
    0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2,
    0x25BC, 0x2302,
]
printable = list(range(0x20, 0x7F))
upperHalf = [ord(bytes([code]).decode("cp437")) for code in range(0x80, 0x100)]


def main():
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = []
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(str(source), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=controlGlyphs + printable + upperHalf)
    subsetter.subset(font)
    cmap = font.getBestCmap()
    missing = [hex(cp) for cp in controlGlyphs + printable + upperHalf if cp not in cmap]
    if missing:
        raise SystemExit(f"the font lacks {missing}")
    subset.save_font(font, str(target), options)
    print(f"{target}: {target.stat().st_size} bytes")


if __name__ == "__main__":
    main()
