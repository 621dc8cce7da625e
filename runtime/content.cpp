/*
 * Translates kinds, sprites and sounds to their names and back through three tables that the
 * preprocessor spells out from the id lists. An id's number is its row, so the order of each list
 * has to match its enum.
 */
#include "runtime/content.hpp"

#include <array>

namespace plk {
namespace {

#define PLK_NAME_ITEM(n) #n,
constexpr std::array<std::string_view, kind_count> kind_names{PLK_KINDS(PLK_NAME_ITEM)};
constexpr std::array<std::string_view, sprite_count> sprite_names{PLK_SPRITES(PLK_NAME_ITEM)};
constexpr std::array<std::string_view, sound_count> sound_names{PLK_SOUNDS(PLK_NAME_ITEM)};
#undef PLK_NAME_ITEM

template <class E, std::size_t N>
std::optional<E> find_name(const std::array<std::string_view, N>& names, std::string_view name) {
    // Names must match exactly, case included; an unknown one gives an empty optional.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

// The lookups by id have no range check, so the id must lie below its table's size.
std::string_view name_of(Kind k) { return kind_names[static_cast<std::size_t>(k)]; }
std::string_view name_of(Sprite s) { return sprite_names[static_cast<std::size_t>(s)]; }
std::string_view name_of(Sound s) { return sound_names[static_cast<std::size_t>(s)]; }
std::optional<Kind> kind_named(std::string_view n) { return find_name<Kind>(kind_names, n); }
std::optional<Sprite> sprite_named(std::string_view n) { return find_name<Sprite>(sprite_names, n); }
std::optional<Sound> sound_named(std::string_view n) { return find_name<Sound>(sound_names, n); }

}  // namespace plk
