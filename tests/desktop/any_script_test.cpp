// Names in any script as the desktop lays them out: HarfBuzz's glyphs for each script (joined
// Arabic and its mandatory ligature, Indic conjuncts with the vowel sign before them, Hangul
// jamo composed), the bidi algorithm's order for mixed runs, the system's faces for what the
// game's face lacks, and the game's own texts placed glyph for glyph as they always were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/art/art.hpp"
#include "runtime/sdl/fallback_faces.hpp"
#include "runtime/sdl/text_shaper.hpp"

namespace plk {
namespace {

using namespace std::string_view_literals;

constexpr double pixel_height = 48;

class AnyScript : public ::testing::Test {
protected:
    static TextShaper& shaper() {
        static TextShaper s({art::font_path(), 0});
        return s;
    }
    static const TextShaper::Line& shape(const std::string& text) { return shaper().shape(text, pixel_height); }
    static std::vector<std::uint32_t> glyphs(const TextShaper::Line& line) {
        std::vector<std::uint32_t> out;
        for (const auto& p : line.glyphs) out.push_back(p.glyph);
        return out;
    }
    // The faces' own glyphs of `forms`, each in the face the line drew that glyph with.
    static std::vector<std::uint32_t> nominal(const TextShaper::Line& line, std::u32string_view forms) {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < forms.size(); ++i)
            out.push_back(shaper().nominal_glyph(i < line.glyphs.size() ? line.glyphs[i].face : 0, forms[i]));
        return out;
    }
    static bool inked(const art::Glyph& g) {
        for (std::size_t i = 3; i < g.image.rgba.size(); i += 4)
            if (g.image.rgba[i] > 128) return true;
        return false;
    }
};

// Each name, and the glyphs it must come out as, left to right: the presentation forms that
// joined letters take, a ligature, a composed syllable. "" checks only that every glyph comes
// from a face.
struct Named {
    const char* name;
    std::u32string forms;
};
const Named named[] = {
    {"Zoë", U"Zoë"},
    {"Zoe\u0308", U"Zoë"},                                         // composed where the face has ë
    {"لا", U"\uFEFB"},                                              // lam-alef: one ligature
    {"محمد", U"\uFEAA\uFEE4\uFEA4\uFEE3"},                          // final, medial, medial, initial
    {"محمد علی 2", U"2 \uFBFD\uFEE0\uFECB \uFEAA\uFEE4\uFEA4\uFEE3"},  // the 2 on the left
    {"\u1112\u1161\u11AB\u1100\u1173\u11AF", U"한글"},              // jamo composed into syllables
    {"ש(א)", U"(\u05D0)\u05E9"},                                   // brackets mirrored in a right-to-left run
};

TEST_F(AnyScript, NamesComeOutAsTheGlyphsTheirScriptsAsk) {
    for (const Named& n : named) {
        const TextShaper::Line& line = shape(n.name);
        ASSERT_FALSE(line.glyphs.empty()) << n.name;
        for (const auto& p : line.glyphs) ASSERT_NE(p.face, TextShaper::no_face) << n.name;
        EXPECT_EQ(glyphs(line), nominal(line, n.forms)) << n.name;
    }
    // Persian: peh and farsi yeh take their joined forms (the face may give yeh's a glyph of
    // its own), ز its final one.
    const TextShaper::Line& persian = shape("پرویز");
    ASSERT_EQ(persian.glyphs.size(), 5u);
    const auto in_face = [&](std::size_t i, char32_t c) { return shaper().nominal_glyph(persian.glyphs[i].face, c); };
    EXPECT_EQ(persian.glyphs[4].glyph, in_face(4, U'\uFB58'));
    EXPECT_EQ(persian.glyphs[0].glyph, in_face(0, U'\uFEB0'));
    EXPECT_NE(persian.glyphs[2].glyph, in_face(2, U'\u06CC'));
    EXPECT_NE(persian.glyphs[2].glyph, in_face(2, U'\uFBFC'));
    // A mark the face cannot compose with its letter is inked over it, not after it.
    const TextShaper::Line& marked = shape("Zoq\u0308");
    ASSERT_EQ(marked.glyphs.size(), 4u);
    const auto& q = marked.glyphs[2];
    const auto& mark = marked.glyphs[3];
    EXPECT_EQ(mark.glyph, shaper().nominal_glyph(mark.face, U'\u0308'));
    const art::Glyph ink = shaper().render(mark.face, mark.glyph, pixel_height);
    const double middle = mark.x + ink.xoffset + ink.image.width / 2.0;
    EXPECT_GT(middle, q.x);
    EXPECT_LT(middle, q.x + shaper().render(q.face, q.glyph, pixel_height).advance);
}

TEST_F(AnyScript, MarksStayOnTheirJoinedLetters) {
    // مُحَمَّد: the letters keep their joined forms with the vowel marks between them.
    const TextShaper::Line& line = shape("مُحَمَّد");
    const int face = line.glyphs.front().face;
    std::vector<std::uint32_t> letters;
    std::vector<std::uint32_t> forms;
    for (const char32_t c : U"\uFEAA\uFEE4\uFEA4\uFEE3"sv) forms.push_back(shaper().nominal_glyph(face, c));
    for (const auto& p : line.glyphs)
        if (std::find(forms.begin(), forms.end(), p.glyph) != forms.end()) letters.push_back(p.glyph);
    EXPECT_EQ(letters, forms);
    EXPECT_GE(line.glyphs.size(), 7u) << "the marks are drawn too";
}

TEST_F(AnyScript, IndicConjunctsFormAndTheVowelSignGoesBefore) {
    const TextShaper::Line& kssa = shape("क्ष");
    ASSERT_EQ(kssa.glyphs.size(), 1u) << "क्ष is one conjunct";
    const int face = kssa.glyphs[0].face;
    ASSERT_NE(face, TextShaper::no_face);
    const TextShaper::Line& kssi = shape("क्षि");
    ASSERT_EQ(kssi.glyphs.size(), 2u);
    EXPECT_EQ(kssi.glyphs[1].glyph, kssa.glyphs[0].glyph) << "the conjunct right of the vowel sign";
    EXPECT_LT(kssi.glyphs[0].x, kssi.glyphs[1].x);
    // नमस्ते: the virama joins स and त, and is never drawn on its own.
    for (const auto& p : shape("नमस्ते").glyphs) EXPECT_NE(p.glyph, shaper().nominal_glyph(face, U'\u094D'));
    // Thai: sara am is split in two, its nikhahit put before the tone mark.
    EXPECT_EQ(shape("น้ำ").glyphs.size(), 4u);
}

TEST_F(AnyScript, EveryNameIsDrawnFromSomeFaceAndTheFormatCharactersTakeNoGlyph) {
    for (const char* name : {"สมชาย ใจดี", "👨‍👩‍👧", "🇫🇷", "李小龍 さくら", "Ελένη", "Дмитрий", "שלום", "😀🎈"}) {
        const TextShaper::Line& line = shape(name);
        SCOPED_TRACE(name);
        for (const auto& p : line.glyphs) {
            EXPECT_NE(p.face, TextShaper::no_face);
            if (p.face != TextShaper::no_face && p.glyph != shaper().nominal_glyph(p.face, U' ')) {
                EXPECT_TRUE(inked(shaper().render(p.face, p.glyph, pixel_height)));
            }
        }
        EXPECT_GT(line.width, pixel_height * 0.5);
    }
    // A family joined by ZWJs, a flag of two regional indicators, a thumb with its skin tone:
    // one picture each, from the system's colour emoji face.
    for (const char* emoji : {"👨‍👩‍👧", "🇫🇷", "👍🏽"}) {
        const TextShaper::Line& line = shape(emoji);
        ASSERT_EQ(line.glyphs.size(), 1u) << emoji;
        const art::Glyph g = shaper().render(line.glyphs[0].face, line.glyphs[0].glyph, pixel_height);
        EXPECT_NEAR(g.image.width, art::em_pixels(pixel_height) * 1.2, art::em_pixels(pixel_height) * 0.4) << emoji;
        bool coloured = false;
        for (std::size_t i = 0; i + 3 < g.image.rgba.size(); i += 4)
            coloured |= g.image.rgba[i + 3] > 128 && (g.image.rgba[i] != g.image.rgba[i + 1] || g.image.rgba[i] != g.image.rgba[i + 2]);
        if (std::string_view(emoji) != "👨‍👩‍👧") {  // the family is drawn in grey
            EXPECT_TRUE(coloured) << emoji;
        }
        EXPECT_NEAR(g.yoffset + g.image.height, art::ascent_pixels(pixel_height), pixel_height * 0.3) << "near the baseline";
    }
    const TextShaper::Line& none = shape("\U0010FFFD");
    ASSERT_EQ(none.glyphs.size(), 1u);
    EXPECT_EQ(none.glyphs[0].face, TextShaper::no_face);
}

// Where each part of a name lands: the clusters' byte offsets from left to right.
std::vector<std::size_t> visual(const TextShaper::Line& line) {
    std::vector<std::size_t> out;
    for (const auto& p : line.glyphs)
        if (out.empty() || out.back() != p.cluster) out.push_back(p.cluster);
    return out;
}

TEST_F(AnyScript, MixedRunsFollowTheNamesOwnDirection) {
    struct Case {
        const char* text;
        bool right_to_left;
        std::vector<std::size_t> order;  // byte offsets of the code points, left to right
    };
    const Case cases[] = {
        {"ab שם", false, {0, 1, 2, 5, 3}},       // left to right, the Hebrew turned around
        {"שם ab", true, {5, 6, 4, 2, 0}},        // right to left: the Latin word on the left
        {"שם 12", true, {5, 6, 4, 2, 0}},        // digits keep their order, left of the letters
        {"12 ab", false, {0, 1, 2, 3, 4}},
        {"12 שם", true, {5, 3, 2, 0, 1}},        // no letter before the digits: the Hebrew decides
        {"(שם)", true, {5, 3, 1, 0}},
    };
    for (const Case& c : cases) {
        const TextShaper::Line& line = shape(c.text);
        EXPECT_EQ(line.right_to_left, c.right_to_left) << c.text;
        EXPECT_EQ(visual(line), c.order) << c.text;
    }
}

// The name field's caret: before a character it stands at that character's leading edge, which
// in a right-to-left run is its right one.
TEST_F(AnyScript, TheCaretStandsAtTheLeadingEdgeInEachRunsDirection) {
    const TextShaper::Line& latin = shape("abc");
    EXPECT_DOUBLE_EQ(TextShaper::caret(latin, 0), 0);
    EXPECT_DOUBLE_EQ(TextShaper::caret(latin, 1), latin.glyphs[1].x);
    EXPECT_DOUBLE_EQ(TextShaper::caret(latin, 3), latin.width);
    const TextShaper::Line& hebrew = shape("שלום");
    EXPECT_NEAR(TextShaper::caret(hebrew, 0), hebrew.width, 1e-9);
    EXPECT_NEAR(TextShaper::caret(hebrew, 8), 0, 1e-9);
    EXPECT_NEAR(TextShaper::caret(hebrew, 2), hebrew.glyphs[3].x, 1e-9) << "after ש, left of it";
    const TextShaper::Line& mixed = shape("ab שם");
    EXPECT_NEAR(TextShaper::caret(mixed, 3), mixed.width, 1e-9) << "before the Hebrew word: at its right end";
    EXPECT_NEAR(TextShaper::caret(mixed, 2), mixed.glyphs[2].x, 1e-9) << "before the space, its left";
    EXPECT_DOUBLE_EQ(TextShaper::caret(shape(""), 0), 0);
}

// The game's own texts in its own face: glyph for glyph where the per-character layout put
// them, no kerning and no ligature, so every screen looks as it did.
TEST_F(AnyScript, TheGamesOwnTextsKeepTheirPlaces) {
    for (const char* text : {"Your Score is", "0123456789", "Enter your name.", "AVATAR Wolf fi ff", "4TX"}) {
        const TextShaper::Line& line = shape(text);
        const std::string s(text);
        ASSERT_EQ(line.glyphs.size(), s.size()) << text;
        double pen = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(line.glyphs[i].face, 0);
            EXPECT_EQ(line.glyphs[i].glyph, shaper().nominal_glyph(0, static_cast<unsigned char>(s[i])));
            EXPECT_DOUBLE_EQ(line.glyphs[i].x, pen) << text << " at " << i;
            pen = art::ready_text_width(s.substr(0, i + 1), pixel_height);
        }
        EXPECT_DOUBLE_EQ(line.width, pen);
    }
}

TEST_F(AnyScript, ACharacterNoFaceHasIsAHollowBoxOnTheBaseline) {
    const art::Glyph g = shaper().render(TextShaper::no_face, 0, pixel_height);
    ASSERT_GT(g.image.width, 4);
    ASSERT_GT(g.image.height, 4);
    auto alpha = [&](int x, int y) { return g.image.rgba[(static_cast<std::size_t>(y) * g.image.width + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 255);
    EXPECT_EQ(alpha(g.image.width - 1, g.image.height - 1), 255);
    EXPECT_EQ(alpha(g.image.width / 2, g.image.height / 2), 0);
    EXPECT_NEAR(g.yoffset + g.image.height, art::ascent_pixels(pixel_height), 1.0);
}

// A fallback letter sits on the game's baseline at about the size of its capitals.
TEST_F(AnyScript, FallbackLettersShareTheBaselineAndTheSize) {
    const auto ink = [](const art::Glyph& g) {
        int top = -1, bottom = -1;
        for (int y = 0; y < g.image.height; ++y)
            for (int x = 0; x < g.image.width; ++x)
                if (g.image.rgba[(static_cast<std::size_t>(y) * g.image.width + x) * 4 + 3] > 128) {
                    if (top < 0) top = y;
                    bottom = y + 1;
                }
        return std::pair<double, double>{g.yoffset + top, g.yoffset + bottom};
    };
    const auto first = [&](const char* text) {
        const auto& p = shape(text).glyphs.at(0);
        return ink(shaper().render(p.face, p.glyph, pixel_height));
    };
    const auto [h_top, h_bottom] = first("H");
    const double em = art::em_pixels(pixel_height);
    for (const auto& [text, below] : {std::pair{"ש", 0.06}, {"Л", 0.06}, {"ก", 0.08}, {"क", 0.08}, {"中", 0.2}, {"한", 0.2}}) {
        const auto [top, bottom] = first(text);
        SCOPED_TRACE(text);
        EXPECT_NEAR(bottom, h_bottom, em * below);
        EXPECT_GT(bottom - top, (h_bottom - h_top) * 0.45);
        EXPECT_LT(bottom - top, (h_bottom - h_top) * 1.6);
    }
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
