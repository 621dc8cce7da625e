// Font strips: spans from the face's metrics that match the pixels, and the ready-made face.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/art/art.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

const Sprite strips[] = {Sprite::spr_font_score, Sprite::spr_font_life, Sprite::spr_font_card,
                         Sprite::spr_font_label, Sprite::spr_font_label_life, Sprite::spr_font_letters};

// Spans are in the sprite's own units, not pixels. The size is asserted first because the tests
// below index spans by frame.
TEST(FontStrips, OneSpanPerFrameInsideTheFrame) {
    for (Sprite s : strips) {
        const SpriteInfo& info = sprite_info(s);
        const auto spans = frame_spans(s);
        ASSERT_EQ(spans.size(), static_cast<std::size_t>(info.frames)) << name_of(s);
        for (const FrameSpan& sp : spans) {
            EXPECT_GE(sp.left, 0);
            EXPECT_LE(sp.left, sp.right);
            EXPECT_LE(sp.right, info.width) << name_of(s);
        }
    }
    // A sprite that is no font strip gives an empty list, not an error.
    EXPECT_TRUE(frame_spans(Sprite::spr_bubble).empty());
}

TEST(FontStrips, DigitsAreDrawnAndTheSpaceIsEmpty) {
    // These three strips begin with '0', so their first ten frames are the digits. The label
    // strips begin with '+' and are left out.
    for (Sprite s : {Sprite::spr_font_score, Sprite::spr_font_life, Sprite::spr_font_card})
        for (const FrameSpan& sp : frame_spans(s).first(10)) EXPECT_GT(sp.right - sp.left, 5) << name_of(s);
    const auto letters = frame_spans(Sprite::spr_font_letters);
    EXPECT_EQ(letters[40].left, letters[40].right);  // ' '
    EXPECT_GT(letters[41].right - letters[41].left, 10);  // the emblem
    // Proportional: a one is narrower than a zero, an M wider than an I.
    const auto score = frame_spans(Sprite::spr_font_score);
    EXPECT_LT(score[1].right - score[1].left, score[0].right - score[0].left);
    EXPECT_GT(letters[25].right - letters[25].left, letters[21].right - letters[21].left);  // M, I
}

TEST(FontStrips, InkStaysWithinTheSpan) {
    for (Sprite s : strips) {
        const auto spans = frame_spans(s);
        for (int f = 0; f < sprite_info(s).frames; ++f) {
            // Drawn at two pixels a unit, which is why pixel positions are halved before they are
            // compared with the span.
            const art::Image img = art::render_frame(s, f, 2);
            // These starting values mean no ink: if no pixel is opaque enough, hi stays -1. Alpha
            // of 24 or less is ignored, so a faint smoothed edge does not widen the measured ink.
            int lo = img.width, hi = -1;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    if (img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] > 24) lo = std::min(lo, x), hi = std::max(hi, x);
            const FrameSpan sp = spans[static_cast<std::size_t>(f)];
            // An empty span is right only for a frame with no ink. It is settled here, before the
            // assertion that ink exists.
            if (sp.left == sp.right) {
                EXPECT_EQ(hi, -1) << name_of(s) << " frame " << f;
                continue;
            }
            ASSERT_GE(hi, 0) << name_of(s) << " frame " << f;
            // hi is the last inked pixel, so the edge is at hi + 1: pixels 10 to 49 give 5.0 to
            // 25.0 units. One unit of slack is allowed on either side.
            EXPECT_GE(lo / 2.0, sp.left - 1) << name_of(s) << " frame " << f;
            EXPECT_LE((hi + 1) / 2.0, sp.right + 1) << name_of(s) << " frame " << f;
            // The two checks above would let a span be far too wide. For ink 20 units wide, a span
            // from 0 to 30 passes them but differs by 10 here.
            EXPECT_LT(std::abs((hi + 1 - lo) / 2.0 - (sp.right - sp.left)), 2.5) << name_of(s) << " frame " << f;
        }
    }
}

TEST(ReadyMadeFont, GlyphsOfAnyScriptAndAFallback) {
    const art::Glyph a = art::render_glyph(U'A', 32);
    EXPECT_GT(a.advance, 10);
    EXPECT_GT(a.image.width, 5);
    EXPECT_GT(a.image.height, 10);
    EXPECT_GT(a.yoffset, 0);
    // An accented letter must be drawn as a glyph of real height, not left empty.
    const art::Glyph e = art::render_glyph(U'é', 32);
    EXPECT_GT(e.image.height, a.image.height / 2);
    // Without the system's faces, a character the game's face lacks is a visible box: never
    // nothing, and never a question mark that would pass for part of the name.
    const art::Glyph missing = art::render_glyph(U'\U0001F600', 32);
    EXPECT_GT(missing.advance, 0);
    EXPECT_NE(missing.image.rgba, art::render_glyph(U'?', 32).image.rgba);
    // Two unrelated characters that the face lacks must give identical pixels, which shows that
    // both got the common box and not a drawing of their own.
    EXPECT_EQ(missing.image.rgba, art::render_glyph(U'\U0010FFFD', 32).image.rgba);
    EXPECT_NEAR(art::line_height(32), 32, 4);
    // A space has to move the pen on even though it has nothing to draw.
    EXPECT_GT(art::render_glyph(U' ', 32).advance, 3);
}

}  // namespace
}  // namespace plk
