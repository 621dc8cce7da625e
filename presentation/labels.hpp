#pragma once
// The floating "+n" label that rises from every pop and fades out of life (it is always drawn
// fully opaque: its opacity is only its remaining life).
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "assets/art/font_strips.hpp"
#include "game/bubble_kinds.hpp"
#include "game/shared_kinds.hpp"

namespace plk {

// A label's text: "+" and a number.
struct LabelText {
    std::array<char, 8> chars{};
    std::size_t size = 0;

    constexpr explicit LabelText(int n) {
        chars[size++] = '+';
        std::array<char, 6> digits{};
        std::size_t count = 0;
        do digits[count++] = static_cast<char>('0' + n % 10);
        while ((n /= 10) > 0 && count < digits.size());
        while (count > 0) chars[size++] = digits[--count];
    }
    constexpr LabelText() = default;
    constexpr std::string_view view() const { return {chars.data(), size}; }
};

struct LabelCode {
    LabelText text;
    BitmapFont Fonts::*font = nullptr;  // null: a code that draws nothing
};

namespace detail {
constexpr std::size_t label_code_count() {
    int top = life_label_code;
    for (const BubbleKind& b : bubble_kinds) top = std::max(top, b.label_code);
    return static_cast<std::size_t>(top) + 1;
}
}  // namespace detail

// Indexed by `scoreplus`: each growing bubble kind's points at its row's code, and the life
// bubble's health in its own font. Any other code draws nothing.
inline constexpr std::array<LabelCode, detail::label_code_count()> label_codes = [] {
    std::array<LabelCode, detail::label_code_count()> codes{};
    for (const BubbleKind& b : bubble_kinds)
        codes[static_cast<std::size_t>(b.label_code)] = {LabelText(b.points), &Fonts::floatingfont};
    codes[static_cast<std::size_t>(life_label_code)] = {LabelText(life_bubble_health), &Fonts::floatingfont2};
    return codes;
}();

namespace detail {
// Both label fonts are made from strips of these characters.
constexpr bool label_strip_has_every_glyph() {
    for (const LabelCode& code : label_codes)
        for (char c : code.text.view())
            if (art::label_chars.find(c) == std::string_view::npos) return false;
    return true;
}
}  // namespace detail
static_assert(detail::label_strip_has_every_glyph(), "the label strip lacks a character of a label");

class FlotingScore : public Label {
public:
    void on_create() override;
    void on_step() override;
    void on_draw(Canvas&) override;
};

// Draws a label text at (x + 5, y) of the label, white, opaque, left and top aligned.
void draw_plus_score(const FlotingScore&, Canvas&, std::string_view text, const BitmapFont&);

}  // namespace plk
