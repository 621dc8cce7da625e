#!/usr/bin/python3
"""Writes the face that the web build embeds: the game's TTF with what its rasteriser never reads
left out, which makes the download smaller: the TrueType hinting (the game rasterises outlines
itself), the substitutions, the glyph classes and the mark positioning (the lettering places
glyphs by their advances and the pair kerning alone). Every glyph and outline, every kerning pair,
the copyright and the licence stay, so names are drawn exactly as with the full face.

    web_face.py IN.ttf OUT.ttf

The face is under the SIL Open Font License with a Reserved Font Name, so this Modified
Version carries a name of its own.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = 'Plinkora Face'


def main():
    if len(sys.argv) != 3:
        print('usage: web_face.py IN.ttf OUT.ttf', file=sys.stderr)
        return 2
    src, out = sys.argv[1], sys.argv[2]
    font = TTFont(src)
    options = subset.Options()
    options.hinting = False
    options.layout_features = ['kern']  # its pair-adjustment lookups; 'mark'/'mkmk' go
    options.drop_tables += ['GSUB', 'GDEF', 'gasp']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.glyph_names = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes=font.getBestCmap().keys(), glyphs=font.getGlyphOrder())
    sub.subset(font)
    style = font['name'].getDebugName(2) or 'Bold'
    names = {1: FAMILY, 3: f'{FAMILY} {style}; dehinted', 4: f'{FAMILY} {style}',
             6: FAMILY.replace(' ', '') + '-' + style, 16: FAMILY, 17: style}
    for record in font['name'].names:
        if record.nameID in names:
            record.string = names[record.nameID]
    font.save(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
