#pragma once
// Geometry of the bitmap-font strips, shared by the sprite table and the glyph renderer: every
// frame holds one character, its ink left-aligned, its baseline at a fixed height.
#include <algorithm>
#include <string_view>

#include "assets/art/sprite_layout.hpp"
#include "assets/content.hpp"

namespace plk::art {

struct StripGeometry {
    Sprite id;
    std::string_view chars;  // frame i shows chars[i]
    float em, outline, shadow;
    bool descenders;  // whether the strip holds characters that reach below the baseline
    float ink_width;  // widest ink, in ems

    constexpr float left() const { return 1 + outline; }
    constexpr float baseline() const { return 1 + outline + 0.79f * em; }
    constexpr float height() const { return baseline() + (descenders ? 0.24f : 0.02f) * em + outline + shadow + 1; }
    constexpr float width() const { return 2 + 2 * outline + ink_width * em; }
};

inline constexpr std::string_view letters_map = "!0123456789:@ABCDEFGHIJKLMNOPQRSTUVWXYZ' [";
inline constexpr std::string_view digits = "0123456789";
inline constexpr std::string_view card_chars = "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRST";
// The label strip runs on from "+" as far as the highest digit of any bubble kind's points.
constexpr std::string_view label_chars_for_points() {
    constexpr std::string_view run = "+,-./0123456789";
    std::size_t end = run.find('0') + 1;
    for (const BubbleLook& b : bubble_looks)
        for (int p = b.facts.points; p > 0; p /= 10) end = std::max(end, run.find('0') + static_cast<std::size_t>(p % 10) + 1);
    return run.substr(0, end);
}
inline constexpr std::string_view label_chars = label_chars_for_points();

inline constexpr StripGeometry strips[] = {
    {Sprite::spr_font_score, digits, 34, 2.5f, 1.5f, false, 0.62f},
    {Sprite::spr_font_life, digits, 34, 2.5f, 1.5f, false, 0.62f},
    {Sprite::spr_font_card, card_chars, 38, 3, 2, true, 1.05f},
    {Sprite::spr_font_label, label_chars, 34, 2.5f, 1.5f, false, 0.62f},
    {Sprite::spr_font_label_life, label_chars, 34, 2.5f, 1.5f, false, 0.62f},
    {Sprite::spr_font_letters, letters_map, 26, 2, 1.5f, true, 1.05f},
};

inline const StripGeometry* strip_geometry(Sprite s) {
    for (const StripGeometry& g : strips)
        if (g.id == s) return &g;
    return nullptr;
}

}  // namespace plk::art
