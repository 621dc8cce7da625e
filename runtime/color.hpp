#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plk {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    friend bool operator==(Color, Color) = default;
};

// An opacity from 0 to 1 as the byte an image's alpha holds.
inline std::uint8_t opacity_byte(double unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255));
}

inline constexpr Color white{255, 255, 255};
inline constexpr Color black{0, 0, 0};

// The field every scene is laid out on, in field units.
inline constexpr double view_width = 480;
inline constexpr double view_height = 800;

}  // namespace plk
