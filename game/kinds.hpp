#pragma once
// The game's kinds of entity. The trace and the scene descriptions print and parse these exact
// names.
#include <optional>
#include <string_view>

#include "runtime/content.hpp"

namespace plk {

#define PLK_KINDS(X)                                                                               \
    X(persistent) X(controller) X(bubble) X(orange_bubble) X(blue_bubble) X(yellow_bubble)         \
    X(green_bubble) X(life_bubble) X(bomb) X(bomb_detonator) X(bomb_detonator_icon) X(pop_burst)   \
    X(explosion_bomb) X(explosion_g_o) X(game_over) X(game_over_tittle) X(draw_score)              \
    X(counter_controller) X(numbers) X(pause) X(sys_pause) X(pause2) X(HighScore) X(fade_in)       \
    X(fade_out) X(publisher) X(tittle_background) X(title) X(play_button) X(information_button)    \
    X(tutorial_button) X(hi_score_button) X(rate_button) X(share_button) X(sound_controller_on)    \
    X(title_bubble) X(tutorial) X(forward_button) X(back_button) X(draw_information) X(restart)    \
    X(hi_score_mini_button) X(main_button) X(submmit_hi_score_button) X(star) X(score_hud)         \
    X(floting_score)

#define PLK_ENUM_ITEM(n) n,
enum class Kind : std::uint8_t { PLK_KINDS(PLK_ENUM_ITEM) };
#undef PLK_ENUM_ITEM

#define PLK_COUNT_ITEM(n) +1
inline constexpr int kind_count = 0 PLK_KINDS(PLK_COUNT_ITEM);
#undef PLK_COUNT_ITEM

std::string_view name_of(Kind);
std::optional<Kind> kind_named(std::string_view);

}  // namespace plk
