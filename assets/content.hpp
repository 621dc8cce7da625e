/*
 * Two X-macro lists are the single source for the image and sound ids: each expands into an enum
 * and a count here, and can expand into further tables in the same order. An id therefore doubles
 * as an index into a table of names, which is what `id_named` relies on to turn text back into an
 * id.
 */
#pragma once
// The names of the game's images and sounds. The trace and the scene descriptions print and
// parse these exact names; the art and the synthesis make one of each.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "assets/bubble_rows.hpp"
#include "runtime/content.hpp"

namespace plk {

// Position sets the value: `none` is 0, the growing bubbles take 1 to 5 in the order of their
// rows, and `spr_life_bubble` is 6. A new bubble row shifts every later id.
#define PLK_SPRITES(X)                                                                             \
    X(none) PLK_BUBBLES(PLK_SPRITE_OF_BUBBLE, X) X(spr_life_bubble) X(spr_bomb) X(spr_bomb_detonator) \
    X(spr_bomb_detonator_icon) X(spr_explosion_bomb) X(spr_explosion_g_o) X(spr_particle)          \
    X(spr_numbers) X(spr_game_over) X(spr_game_over_tittle) X(spr_new_hi_score) X(spr_misc)        \
    X(spr_pause) X(spr_pause2) X(spr_pause_title) X(spr_restart) X(spr_hi_score_mini_button)       \
    X(spr_main_button) X(spr_submmit_hi_score_button) X(spr_star) X(spr_tittle_background)         \
    X(spr_dark_layer) X(spr_title) X(spr_play_button) X(spr_information_button)                    \
    X(spr_tutorial_button) X(spr_hi_score_button) X(spr_rate_button) X(spr_share_button)           \
    X(spr_sound_controller_on) X(spr_title_bubble) X(spr_tutorial) X(spr_forward_button)           \
    X(spr_back_button) X(spr_score_background) X(spr_publisher) X(spr_fade) X(spr_font_score)      \
    X(spr_font_life) X(spr_font_card) X(spr_font_label) X(spr_font_label_life) X(spr_font_letters) \
    X(spr_counter) X(spr_field) X(spr_pop_ring)

// A sound added here also needs a place in `making_order_` in game_sounds.cpp: that array is sized
// by `sound_count`, and an unfilled last slot would silently become value 0, `runner_2`.
#define PLK_SOUNDS(X)                                                                              \
    X(runner_2) X(snd_bomb) X(snd_bubble) X(snd_bubble_pop_bad) X(snd_buttons_sounds)              \
    X(snd_detonator) X(snd_pop) X(snd_armour_hit)

#define PLK_ENUM_ITEM(n) n,
// The uint8_t base leaves room for 256 ids.
enum class Sprite : std::uint8_t { PLK_SPRITES(PLK_ENUM_ITEM) };
enum class Sound : std::uint8_t { PLK_SOUNDS(PLK_ENUM_ITEM) };
#undef PLK_ENUM_ITEM

// Each entry becomes `+1` after the leading 0, so the count follows the list; `none` is counted
// too.
#define PLK_COUNT_ITEM(n) +1
inline constexpr int sprite_count = 0 PLK_SPRITES(PLK_COUNT_ITEM);
inline constexpr int sound_count = 0 PLK_SOUNDS(PLK_COUNT_ITEM);
#undef PLK_COUNT_ITEM

std::string_view name_of(Sprite);
std::string_view name_of(Sound);
std::optional<Sprite> sprite_named(std::string_view);
std::optional<Sound> sound_named(std::string_view);

// The id whose name is `name` in a table of names indexed by id.
template <class E, std::size_t N>
std::optional<E> id_named(const std::array<std::string_view, N>& names, std::string_view name) {
    // The match is exact and case-sensitive, and the first of two equal names wins.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace plk
