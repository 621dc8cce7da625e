// Names in any script on the high-score screen: characters the game's face lacks come from the
// system's faces at the same size and on the same baseline, right-to-left runs turn around with
// Arabic letters joined, and a character that no face covers is a visible box, never a "?".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/art/art.hpp"
#include "runtime/sdl/fallback_faces.hpp"
#include "runtime/sdl/text_order.hpp"

namespace plk {
namespace {

constexpr double pixel_height = 48;

class AnyScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static FallbackFaces faces;
        art::set_fallback_faces([](char32_t c) { return faces.face_for(c); });
    }
    static void TearDownTestSuite() { art::set_fallback_faces({}); }

    static art::Glyph glyph(char32_t c) { return art::render_glyph(c, pixel_height); }
    static bool inked(const art::Glyph& g) {
        for (std::size_t i = 3; i < g.image.rgba.size(); i += 4)
            if (g.image.rgba[i] > 128) return true;
        return false;
    }
    static bool same(const art::Glyph& a, const art::Glyph& b) {
        return a.image.width == b.image.width && a.image.height == b.image.height && a.image.rgba == b.image.rgba;
    }
    // The lowest inked row, from the line's top.
    static double bottom(const art::Glyph& g) {
        for (int y = g.image.height - 1; y >= 0; --y)
            for (int x = 0; x < g.image.width; ++x)
                if (g.image.rgba[(static_cast<std::size_t>(y) * g.image.width + x) * 4 + 3] > 128) return g.yoffset + y + 1;
        return g.yoffset;
    }
    static double top(const art::Glyph& g) {
        for (int y = 0; y < g.image.height; ++y)
            for (int x = 0; x < g.image.width; ++x)
                if (g.image.rgba[(static_cast<std::size_t>(y) * g.image.width + x) * 4 + 3] > 128) return g.yoffset + y;
        return g.yoffset;
    }
};

struct Sample {
    const char* script;
    const char* text;
};
const Sample samples[] = {
    {"Latin with accents", "Zoë Ångström Ñandú"}, {"Greek", "Ελένη"},     {"Cyrillic", "Дмитрий"},
    {"Hebrew", "שלום"},                          {"Arabic", "مرحبا"},    {"CJK", "李小龍 さくら 한글"},
    {"emoji", "😀🎈"},
};

TEST_F(AnyScript, EveryCharacterOfEveryScriptIsDrawnFromSomeFace) {
    const art::Glyph question = glyph(U'?');
    const art::Glyph missing = glyph(0x10FFFD);  // a private character that no face has
    for (const Sample& s : samples) {
        for (const char32_t c : display_order(s.text)) {
            if (c == U' ') continue;
            const art::Glyph g = glyph(c);
            SCOPED_TRACE(std::string(s.script) + " U+" + std::to_string(static_cast<unsigned>(c)));
            EXPECT_TRUE(inked(g));
            EXPECT_FALSE(same(g, question));
            EXPECT_FALSE(same(g, missing)) << "drawn as the box of a missing character";
            EXPECT_GT(g.advance, pixel_height * 0.2);
        }
    }
}

// Letters that sit on the baseline end on it whatever face draws them, at about the size of
// the game's own letters. Ideographs are drawn in a square that reaches a little below it.
TEST_F(AnyScript, FallbackLettersShareTheBaselineAndTheSize) {
    const art::Glyph h = glyph(U'H');
    const double em = art::em_pixels(pixel_height);
    const std::pair<char32_t, double> cases[] = {{U'ש', 0.06}, {U'ם', 0.06}, {U'ا', 0.06}, {U'Л', 0.06},
                                                 {U'Λ', 0.06}, {U'中', 0.2},  {U'한', 0.2}};
    for (const auto& [c, below] : cases) {
        const art::Glyph g = glyph(c);
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_NEAR(bottom(g), bottom(h), em * below);
        const double height = bottom(g) - top(g), capital = bottom(h) - top(h);
        EXPECT_GT(height, capital * 0.45);
        EXPECT_LT(height, capital * 1.6);
    }
}

TEST_F(AnyScript, ACharacterNoFaceHasIsAHollowBox) {
    const art::Glyph g = glyph(0x10FFFD);
    ASSERT_GT(g.image.width, 4);
    ASSERT_GT(g.image.height, 4);
    auto alpha = [&](int x, int y) { return g.image.rgba[(static_cast<std::size_t>(y) * g.image.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(g.image.width - 1, g.image.height - 1), 255);
    EXPECT_EQ(alpha(g.image.width / 2, g.image.height / 2), 0);
    EXPECT_NEAR(g.yoffset + g.image.height, art::ascent_pixels(pixel_height), 1.0);  // on the baseline
    EXPECT_FALSE(same(g, glyph(U'?')));
    // Format characters (an emoji's variation selector, joiners) take no room and show nothing.
    for (const char32_t c : {char32_t{0xFE0F}, char32_t{0x200D}}) {
        EXPECT_EQ(glyph(c).advance, 0);
        EXPECT_FALSE(inked(glyph(c)));
    }
}

TEST(TextOrder, RightToLeftRunsTurnAroundAndArabicLettersJoin) {
    struct Case {
        const char* text;
        std::u32string shown;
    };
    const Case cases[] = {
        {"Zoë", U"Zoë"},
        {"שלום", U"םולש"},
        {"Dan שלום 12", U"Dan םולש 12"},
        {"אב גד", U"דג בא"},
        // beh alef beh: initial beh, final alef, isolated beh (alef joins nothing after it).
        {"باب", U"\uFE8F\uFE8E\uFE91"},
        // beh beh beh: initial, medial, final.
        {"ببب", U"\uFE90\uFE92\uFE91"},
        {"ء", U"ء"},  // a letter of one form keeps it
    };
    for (const Case& c : cases) EXPECT_EQ(display_order(c.text), c.shown) << c.text;
}

TEST(FallbackFaces, OnlyFacesThatCoverTheCharacterAndCanBeDrawn) {
    FallbackFaces faces;
    for (const char32_t c : {U'ש', U'ب', U'中', char32_t{0x1F600}}) {
        const auto f = faces.face_for(c);
        ASSERT_TRUE(f) << static_cast<unsigned>(c);
        const std::string ext = f->path.substr(f->path.rfind('.'));
        EXPECT_TRUE(ext == ".ttf" || ext == ".otf" || ext == ".ttc") << f->path;
    }
    EXPECT_FALSE(faces.face_for(0x10FFFD));
    EXPECT_EQ(faces.face_for(U'中'), faces.face_for(U'中'));  // asked once, remembered
}

}  // namespace
}  // namespace plk
