// The web build embeds a copy of the face with the tables its rasteriser never reads left out
// (tools/web/web_face.py); everything the lettering reads must be exactly the full face's, or
// names and texts would be drawn differently in the browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "stb_truetype.h"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

TEST(WebFace, DrawsEveryCodepointGlyphAndKerningPairAsTheFullFace) {
    test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    if (std::system("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-fonttools (a package of the web build) is not installed";
    const auto made = dir.path() / "web.ttf";
    const std::string command = "/usr/bin/python3 '" PLINKORA_TESTS_DIR "/../tools/web/web_face.py' '" PLINKORA_FONT_PATH
                                "' '" + made.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string full_bytes = test::slurp(PLINKORA_FONT_PATH), web_bytes = test::slurp(made);
    ASSERT_LT(web_bytes.size(), full_bytes.size());
    stbtt_fontinfo full{}, web{};
    ASSERT_TRUE(stbtt_InitFont(&full, reinterpret_cast<const unsigned char*>(full_bytes.data()), 0));
    ASSERT_TRUE(stbtt_InitFont(&web, reinterpret_cast<const unsigned char*>(web_bytes.data()), 0));

    ASSERT_EQ(web.numGlyphs, full.numGlyphs);
    EXPECT_EQ(stbtt_ScaleForPixelHeight(&web, 100), stbtt_ScaleForPixelHeight(&full, 100));
    EXPECT_EQ(stbtt_ScaleForMappingEmToPixels(&web, 100), stbtt_ScaleForMappingEmToPixels(&full, 100));
    int fa, fd, fg, wa, wd, wg;
    stbtt_GetFontVMetrics(&full, &fa, &fd, &fg);
    stbtt_GetFontVMetrics(&web, &wa, &wd, &wg);
    EXPECT_EQ(std::tuple(wa, wd, wg), std::tuple(fa, fd, fg));
    int mapped = 0;
    for (int cp = 0; cp < 0x30000; ++cp) {
        const int g = stbtt_FindGlyphIndex(&full, cp);
        mapped += g != 0;
        ASSERT_EQ(stbtt_FindGlyphIndex(&web, cp), g) << "U+" << std::hex << cp;
    }
    EXPECT_GT(mapped, 500);
    int kerned = 0;
    for (int g = 0; g < full.numGlyphs; ++g) {
        int fadv, flsb, wadv, wlsb;
        stbtt_GetGlyphHMetrics(&full, g, &fadv, &flsb);
        stbtt_GetGlyphHMetrics(&web, g, &wadv, &wlsb);
        ASSERT_EQ(std::pair(wadv, wlsb), std::pair(fadv, flsb)) << "glyph " << g;
        stbtt_vertex *fv = nullptr, *wv = nullptr;
        const int fn = stbtt_GetGlyphShape(&full, g, &fv), wn = stbtt_GetGlyphShape(&web, g, &wv);
        bool same = fn == wn;
        // The tight box of the outline's points, which the copy's box may be where the full
        // face's own is a unit off (its bounds are recomputed when the copy is written).
        int tight[4] = {fn ? 1 << 20 : 0, fn ? 1 << 20 : 0, fn ? -(1 << 20) : 0, fn ? -(1 << 20) : 0};
        for (int i = 0; i < fn; ++i) {
            same = same && fv[i].type == wv[i].type && fv[i].x == wv[i].x && fv[i].y == wv[i].y &&
                   fv[i].cx == wv[i].cx && fv[i].cy == wv[i].cy;
            const auto take = [&](int x, int y) {
                tight[0] = std::min(tight[0], x), tight[1] = std::min(tight[1], y);
                tight[2] = std::max(tight[2], x), tight[3] = std::max(tight[3], y);
            };
            take(fv[i].x, fv[i].y);
            if (fv[i].type == STBTT_vcurve) take(fv[i].cx, fv[i].cy);  // a line or a move has no control point
        }
        stbtt_FreeShape(&full, fv);
        stbtt_FreeShape(&web, wv);
        ASSERT_TRUE(same) << "the outline of glyph " << g;
        int fb[4]{}, wb[4]{};
        stbtt_GetGlyphBox(&full, g, &fb[0], &fb[1], &fb[2], &fb[3]);
        stbtt_GetGlyphBox(&web, g, &wb[0], &wb[1], &wb[2], &wb[3]);
        ASSERT_TRUE(std::equal(fb, fb + 4, wb) || std::equal(tight, tight + 4, wb)) << "the box of glyph " << g;
        for (int h = 0; h < full.numGlyphs; ++h) {
            const int k = stbtt_GetGlyphKernAdvance(&full, g, h);
            kerned += k != 0;
            ASSERT_EQ(stbtt_GetGlyphKernAdvance(&web, g, h), k) << "pair " << g << ", " << h;
        }
    }
    EXPECT_GT(kerned, 1000);  // the pairs were read, not all zero for want of a table
}

}  // namespace
}  // namespace plk
