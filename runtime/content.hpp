#pragma once
// The ids the game's content is known by: entity kinds, images and sounds. The engine and the
// backends carry them without knowing them; the game names its kinds (game/kinds.hpp) and the
// assets their images and sounds (assets/content.hpp). Id 0 of images is "no image".
#include <cstdint>

namespace plk {

enum class Kind : std::uint8_t;
enum class Sprite : std::uint8_t;
enum class Sound : std::uint8_t;

inline constexpr Sprite no_sprite{0};

}  // namespace plk
