/*
 * Turns sprite and sound ids into names and back, through tables expanded from the same lists as
 * the enums, so that an id's value is its index.
 */
#include "assets/content.hpp"

#include <array>

namespace plk {
namespace {

#define PLK_NAME_ITEM(n) #n,
constexpr std::array<std::string_view, sprite_count> sprite_names{PLK_SPRITES(PLK_NAME_ITEM)};
constexpr std::array<std::string_view, sound_count> sound_names{PLK_SOUNDS(PLK_NAME_ITEM)};
#undef PLK_NAME_ITEM

}  // namespace

// No range check: the id must be a listed enumerator.
std::string_view name_of(Sprite s) { return sprite_names[static_cast<std::size_t>(s)]; }
std::string_view name_of(Sound s) { return sound_names[static_cast<std::size_t>(s)]; }
std::optional<Sprite> sprite_named(std::string_view n) { return id_named<Sprite>(sprite_names, n); }
std::optional<Sound> sound_named(std::string_view n) { return id_named<Sound>(sound_names, n); }

}  // namespace plk
