#pragma once
#include <cstdint>

namespace plk {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(Color, Color) = default;
};

inline constexpr Color white{255, 255, 255};
inline constexpr Color black{0, 0, 0};

// The field every scene is laid out on, in field units.
inline constexpr double view_width = 480;
inline constexpr double view_height = 800;

}  // namespace plk
