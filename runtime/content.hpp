#pragma once
// The names the game's content is known by: entity kinds, images and sounds. The trace and the
// scene descriptions print and parse these exact names.
#include <cstdint>
#include <optional>
#include <string_view>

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

#define PLK_SPRITES(X)                                                                             \
    X(none) X(spr_bubble) X(spr_orange_bubble) X(spr_blue_bubble) X(spr_yellow_bubble)             \
    X(spr_green_bubble) X(spr_life_bubble) X(spr_bomb) X(spr_bomb_detonator)                       \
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

#define PLK_SOUNDS(X)                                                                              \
    X(runner_2) X(snd_bomb) X(snd_bubble) X(snd_bubble_pop_bad) X(snd_buttons_sounds)              \
    X(snd_detonator) X(snd_pop) X(snd_armour_hit)

#define PLK_ENUM_ITEM(n) n,
enum class Kind : std::uint8_t { PLK_KINDS(PLK_ENUM_ITEM) };
enum class Sprite : std::uint8_t { PLK_SPRITES(PLK_ENUM_ITEM) };
enum class Sound : std::uint8_t { PLK_SOUNDS(PLK_ENUM_ITEM) };
#undef PLK_ENUM_ITEM

#define PLK_COUNT_ITEM(n) +1
inline constexpr int kind_count = 0 PLK_KINDS(PLK_COUNT_ITEM);
inline constexpr int sprite_count = 0 PLK_SPRITES(PLK_COUNT_ITEM);
inline constexpr int sound_count = 0 PLK_SOUNDS(PLK_COUNT_ITEM);
#undef PLK_COUNT_ITEM

std::string_view name_of(Kind);
std::string_view name_of(Sprite);
std::string_view name_of(Sound);
std::optional<Kind> kind_named(std::string_view);
std::optional<Sprite> sprite_named(std::string_view);
std::optional<Sound> sound_named(std::string_view);

}  // namespace plk
