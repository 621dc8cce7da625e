#pragma once
// Bitmap fonts built from image strips (one character a frame), and the ready-made face.
#include <string>
#include <string_view>

#include "runtime/sprite.hpp"

namespace plk {

// A font file on the system and the face within it (a collection holds several).
struct FaceFile {
    std::string path;
    int index = 0;
    bool operator==(const FaceFile&) const = default;
};

enum class HAlign : std::uint8_t { left, center, right };
enum class VAlign : std::uint8_t { top, middle, bottom };

// How far a text `width` wide starts before its point, and its line `height` tall begins above it.
constexpr double lead(HAlign a, double width) { return a == HAlign::center ? width / 2 : a == HAlign::right ? width : 0; }
constexpr double rise(VAlign a, double height) { return a == VAlign::middle ? height / 2 : a == VAlign::bottom ? height : 0; }

struct BitmapFont {
    std::string name;
    Sprite strip = no_sprite;
    // Mapped when `map` is non-empty (frame i is the i-th character of map), otherwise
    // consecutive from `first`.
    std::string map;
    char first = '0';
    bool proportional = true;
    double separation = 0;
    // The ready-made face: drawn from the TTF at `size` field units, any Unicode text.
    bool ready_made = false;
    double size = 0;

    // The strip's facts, filled in from the game's images when the font is made.
    SpriteInfo strip_info{};
    std::span<const FrameSpan> spans{};

    // Frame of a character, or -1 when the font lacks it (drawn as a gap).
    int frame_of(char c) const;
};

}  // namespace plk
