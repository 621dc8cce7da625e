/*
 * Decodes UTF-8 one code point at a time and decides where text may be cut. character_boundary()
 * rests on the rest: it decodes the code point at the cut, scans from the start of the text to
 * learn what stands before it, and then asks the range table whether the two belong together. Bad
 * bytes come back as U+FFFD, so utf8_well_formed() is needed to tell them from a real U+FFFD.
 */
#include "runtime/utf8.hpp"

#include <algorithm>
#include <array>

namespace plk {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

struct Range {
    char32_t first, last;
};

// Combining marks and other extenders, in order. The scripts of Europe, the Middle East and
// South Asia, the marks for symbols, kana voicing, variation selectors, emoji modifiers, tags.
constexpr std::array<Range, 40> extenders{{
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x07A6, 0x07B0}, {0x07EB, 0x07F3}, {0x0816, 0x082D}, {0x0859, 0x085B},
    {0x0898, 0x089F}, {0x08CA, 0x08E1}, {0x08E3, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
}};

// The other Indic scripts repeat Devanagari's layout, 128 code points each: vowel signs,
// viramas and nasal marks sit at the same offsets of every block.
bool indic_mark(char32_t c) {
    if (c < 0x0980 || c > 0x0DFF) return false;
    // Each block starts at a multiple of 0x80, so the low seven bits are the offset in it: U+09BE
    // gives 0x3E, a vowel sign.
    const char32_t o = c & 0x7F;
    return (o >= 0x01 && o <= 0x03) || o == 0x3C || (o >= 0x3E && o <= 0x4D) || (o >= 0x55 && o <= 0x57) ||
           (o >= 0x62 && o <= 0x63);
}

constexpr char32_t zero_width_joiner = 0x200D;

bool regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

}  // namespace

char32_t utf8_decode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++at;
        return 0xFFFD;
    }
    // The last byte needed is at `at + extra`, so that index must lie inside the text before the
    // loop reads it.
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (!continuation(byte(at + static_cast<std::size_t>(k)))) {
            // Only the lead is passed, since the byte that broke the sequence may itself start a
            // good character.
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + static_cast<std::size_t>(k)) & 0x3F);
    }
    // The smallest code point that needs each length, indexed by `extra`. The bytes C1 81 give
    // 0x41, below 0x80, so they are refused as an overlong form.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    at += static_cast<std::size_t>(extra) + 1;
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

bool utf8_well_formed(std::string_view text, std::size_t at, std::size_t end) {
    std::size_t i = at;
    const char32_t c = utf8_decode(text, i);
    return i == end && (c != 0xFFFD || text.substr(at, end - at) == "\xEF\xBF\xBD");
}

bool extends_character(char32_t c) {
    if (indic_mark(c)) return true;
    // Finds the first range that starts after c, so only the one before it can hold c. This needs
    // the table sorted and free of overlaps: for 0x05C0 the candidate is 0x05BF alone, which ends
    // too early.
    const auto it = std::upper_bound(extenders.begin(), extenders.end(), c,
                                     [](char32_t v, const Range& r) { return v < r.first; });
    return it != extenders.begin() && c <= std::prev(it)->last;
}

bool character_boundary(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    std::size_t next = at;
    const char32_t here = utf8_decode(text, next);
    // A byte that decodes badly stands by itself, so a cut before it tears nothing. An `at` inside
    // a character lands here too and gets true, so pass only the start of a code point.
    if (!utf8_well_formed(text, at, next)) return true;
    // What comes before: a bad byte joins nothing, a joiner glues the next character on, and
    // regional indicators pair up.
    std::size_t start = 0, pairs = 0;
    char32_t before = 0;
    for (std::size_t i = 0; i < at;) {
        start = i;
        before = utf8_decode(text, i);
        // Counts the unbroken run of regional indicators that ends at the cut; anything else
        // resets it.
        pairs = regional_indicator(before) ? pairs + 1 : 0;
    }
    if (!utf8_well_formed(text, start, at)) return true;
    if (extends_character(here) || before == zero_width_joiner) return false;
    // With four indicators in a row, the cut before the second sees a run of 1 and is refused, and
    // the cut before the third sees 2 and is allowed.
    return !(regional_indicator(here) && pairs % 2 == 1);
}

}  // namespace plk
