// Where a character as a reader sees it ends: the Unicode Consortium's own test cases for
// grapheme clusters, and the conjuncts of the Indic scripts, which those cases do not cover yet.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/utf8.hpp"

namespace plk {
namespace {

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The characters of a text, as the cut sees them.
std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = next_character(text, at);
        out.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// unicode-data's file; under Wine the Linux root is drive Z:.
std::ifstream open_break_tests() {
    for (const char* root : {"/usr/share/unicode", "Z:/usr/share/unicode"}) {
        std::ifstream in(std::string(root) + "/auxiliary/GraphemeBreakTest.txt");
        if (in) return in;
    }
    return {};
}

TEST(Grapheme, TheUnicodeBreakTestsPass) {
    std::ifstream in = open_break_tests();
    ASSERT_TRUE(in) << "GraphemeBreakTest.txt from unicode-data";
    int cases = 0;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        if (line.empty()) continue;
        // "÷ 0020 × 0308 ÷ 0020 ÷": code points with the boundary (÷) or none (×) between them.
        std::istringstream words(line);
        std::string word, text;
        std::vector<std::size_t> expected;  // byte offsets of the boundaries inside the text
        while (words >> word) {
            if (word == "\xC3\xB7") {
                if (!text.empty()) expected.push_back(text.size());
            } else if (word != "\xC3\x97") {
                text += utf8(static_cast<char32_t>(std::stoul(word, nullptr, 16)));
            }
        }
        std::vector<std::size_t> found;
        for (std::size_t at = 0; at < text.size();) found.push_back(at = next_character(text, at));
        EXPECT_EQ(found, expected) << line;
        for (std::size_t at = 1; at < text.size(); ++at) {
            const bool boundary = std::find(expected.begin(), expected.end(), at) != expected.end();
            // Inside a code point there is never a boundary either.
            ASSERT_EQ(character_boundary(text, at), boundary) << line << " at byte " << at;
        }
        ++cases;
    }
    EXPECT_GT(cases, 500);
}

TEST(Grapheme, NamesSplitIntoTheCharactersAReaderSees) {
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"Zoe\xCC\x88", {"Z", "o", "e\xCC\x88"}},
        {"क्षि", {"क्षि"}},                       // a conjunct through a virama, with its vowel
        {"नमस्ते", {"न", "म", "स्ते"}},
        {"क्\u200Dष", {"क्\u200Dष"}},             // a joiner may stand in a conjunct
        {"ક્ષ", {"ક્ષ"}},                          // Gujarati too
        {"க்ஷ", {"க்", "ஷ"}},                     // Tamil writes its virama: two
        {"\u1112\u1161\u11AB\u1100\u1173\u11AF", {"\u1112\u1161\u11AB", "\u1100\u1173\u11AF"}},  // jamo
        {"น้ำใจ", {"น้ำ", "ใ", "จ"}},              // Thai: sara am is a spacing mark
        {"مُحَمَّد", {"مُ", "حَ", "مَّ", "د"}},
        {"👨‍👩‍👧x", {"👨‍👩‍👧", "x"}},
        {"🇫🇷🇩🇪🇮", {"🇫🇷", "🇩🇪", "🇮"}},
        {"👍🏽!", {"👍🏽", "!"}},
        {"a\xFF\xCC\x81", {"a", "\xFF", "\xCC\x81"}},  // a bad byte holds no mark
    };
    for (const Case& c : cases) EXPECT_EQ(characters(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace plk
