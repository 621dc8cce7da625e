#include "runtime/sdl/text_order.hpp"

#include <algorithm>
#include <array>

#include "runtime/platform/name_dialog_model.hpp"

namespace plk {
namespace {

bool right_to_left(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Letters that neither lead nor break a direction: they take the direction of a run that they
// lie inside.
bool neutral(char32_t c) { return c == U' ' || c == U'-' || c == U'.' || c == U'\'' || c == 0x00A0; }

// The Arabic letters from hamza (U+0621) to yeh (U+064A) and their forms in the presentation
// forms block: how many forms each has (1 isolated only, 2 also final, 4 also initial and
// medial) and where they begin. 0: not a letter with forms (U+063B-U+063F, tatweel).
constexpr char32_t arabic_first = 0x0621, arabic_last = 0x064A, tatweel = 0x0640;
constexpr std::array<std::uint8_t, arabic_last - arabic_first + 1> form_count{
    1, 2, 2, 2, 2, 4, 2, 4, 2, 4, 4, 4, 4, 4, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4,  // U+0621-063A
    0, 0, 0, 0, 0, 0,                                                              // U+063B-0640
    4, 4, 4, 4, 4, 4, 4, 2, 2, 4};                                                 // U+0641-064A

int forms(char32_t c) {
    if (c < arabic_first || c > arabic_last) return 0;
    return form_count[c - arabic_first];
}

char32_t first_form(char32_t c) {
    char32_t at = 0xFE80;
    for (char32_t k = arabic_first; k < c; ++k) at += forms(k);
    return at;
}

// Joins to the letter after it (dual-joining letters and tatweel) / to the one before it.
bool joins_next(char32_t c) { return forms(c) == 4 || c == tatweel; }
bool joins_previous(char32_t c) { return forms(c) >= 2 || c == tatweel; }

void shape_arabic(std::u32string& text) {
    std::u32string out = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int n = forms(text[i]);
        if (n < 2) continue;
        const bool before = i > 0 && joins_next(text[i - 1]);
        const bool after = n == 4 && i + 1 < text.size() && joins_previous(text[i + 1]);
        // Forms in the block's order: isolated, final, initial, medial.
        const int form = before && after ? 3 : after ? 2 : before ? 1 : 0;
        out[i] = first_form(text[i]) + static_cast<char32_t>(form);
    }
    text = std::move(out);
}

}  // namespace

std::u32string display_order(std::string_view utf8) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) text.push_back(utf8_decode(utf8, i));
    shape_arabic(text);
    // Each run from one right-to-left letter to the last before a left-to-right one, neutrals
    // inside it included, is turned around.
    for (std::size_t i = 0; i < text.size();) {
        if (!right_to_left(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i, last_rtl = i;
        while (end < text.size() && (right_to_left(text[end]) || neutral(text[end]))) {
            if (right_to_left(text[end])) last_rtl = end;
            ++end;
        }
        std::reverse(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(last_rtl + 1));
        i = last_rtl + 1;
    }
    return text;
}

}  // namespace plk
