#!/usr/bin/python3
"""Writes the face that the web build embeds: the game's TTF with its TrueType hinting left out
(the game rasterises outlines itself, and browsers scale the face without it), which makes the
download some 20 KB smaller. Every glyph, layout feature, the copyright and the licence stay:
the browser draws players' names with this face too, and shapes them with its substitutions and
mark positioning.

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
    options.layout_features = ['*']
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
