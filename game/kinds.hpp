#pragma once
// The one table of the game's kinds. A row: the kind's name (the trace and the scene
// descriptions print and parse it), its image, its drawing depth (game/depths.hpp) and whether
// it outlives scene changes (the game-wide entity; the fade-out, which uncovers the scene it
// changed to). Adding a kind is its own files, one row here and the factory its subsystem adds;
// a growing bubble kind is one row of assets/bubble_rows.hpp instead.
#include <optional>
#include <span>
#include <string_view>

#include "assets/bubble_rows.hpp"
#include "runtime/content.hpp"

namespace plk {

// A growing bubble kind's row of this table comes from its row of assets/bubble_rows.hpp.
#define PLK_KIND_OF_BUBBLE(X, kind, sprite, ...) X(kind, sprite, field, false)

// clang-format off
#define PLK_KINDS(X)                                                                     \
    /* name                    image                         depth           outlives */ \
    X(persistent,              none,                         field,            true)     \
    X(controller,              none,                         field,            false)    \
    PLK_BUBBLES(PLK_KIND_OF_BUBBLE, X)  /* the growing bubbles, at field depth */          \
    X(life_bubble,             spr_life_bubble,              field,            false)    \
    X(bomb,                    spr_bomb,                     field,            false)    \
    X(bomb_detonator,          spr_bomb_detonator,           field,            false)    \
    X(bomb_detonator_icon,     spr_bomb_detonator_icon,      icon,             false)    \
    X(pop_burst,               none,                         field,            false)    \
    X(explosion_bomb,          spr_explosion_bomb,           field,            false)    \
    X(explosion_g_o,           spr_explosion_g_o,            explosion_g_o,    false)    \
    X(game_over,               spr_game_over,                panel,            false)    \
    X(game_over_tittle,        spr_game_over_tittle,         panel_title,      false)    \
    X(draw_score,              none,                         score_card,       false)    \
    X(counter_controller,      spr_counter,                  countdown,        false)    \
    X(numbers,                 spr_numbers,                  countdown,        false)    \
    X(pause,                   spr_pause,                    pause_button,     false)    \
    X(sys_pause,               none,                         pause_still,      false)    \
    X(pause2,                  spr_pause2,                   pause_panel,      false)    \
    X(HighScore,               none,                         highscore,        false)    \
    X(fade_in,                 spr_fade,                     fade,             false)    \
    X(fade_out,                spr_fade,                     fade,             true)     \
    X(publisher,               spr_publisher,                splash,           false)    \
    X(tittle_background,       spr_tittle_background,        title_background, false)    \
    X(title,                   spr_title,                    logo,             false)    \
    X(play_button,             spr_play_button,              menu_button,      false)    \
    X(information_button,      spr_information_button,       menu_button,      false)    \
    X(tutorial_button,         spr_tutorial_button,          menu_button,      false)    \
    X(hi_score_button,         spr_hi_score_button,          menu_button,      false)    \
    X(rate_button,             spr_rate_button,              menu_button,      false)    \
    X(share_button,            spr_share_button,             menu_button,      false)    \
    X(sound_controller_on,     spr_sound_controller_on,      toggle,           false)    \
    X(title_bubble,            spr_title_bubble,             title_bubble,     false)    \
    X(tutorial,                spr_tutorial,                 page,             false)    \
    X(forward_button,          spr_forward_button,           page_button,      false)    \
    X(back_button,             spr_back_button,              page_button,      false)    \
    X(draw_information,        none,                         page,             false)    \
    X(restart,                 spr_restart,                  gameover_button,  false)    \
    X(hi_score_mini_button,    spr_hi_score_mini_button,     gameover_button,  false)    \
    X(main_button,             spr_main_button,              gameover_button,  false)    \
    X(submmit_hi_score_button, spr_submmit_hi_score_button,  gameover_button,  false)    \
    X(star,                    spr_star,                     star,             false)    \
    X(score_hud,               none,                         hud,              false)    \
    X(floting_score,           none,                         label,            false)
// clang-format on

#define PLK_KIND_ITEM(n, s, d, p) n,
// Values follow the order of the list: persistent is 0, controller 1, bubble 2. Inserting or
// moving a row renumbers the kinds after it, in the enum and the tables alike, so anything kept
// outside the program should hold the name and not the number. The one-byte type has room for 256
// kinds; a longer list would not compile.
enum class Kind : std::uint8_t { PLK_KINDS(PLK_KIND_ITEM) };
#undef PLK_KIND_ITEM

// The plus sign is part of each row's expansion: three rows would give 0 +1 +1 +1, which is 3.
#define PLK_KIND_COUNT(n, s, d, p) +1
// Sizes both tables and bounds the loop that registers every kind, so a new row needs no number
// changed by hand.
inline constexpr int kind_count = 0 PLK_KINDS(PLK_KIND_COUNT);
#undef PLK_KIND_COUNT

// Rows are filled by position from the list's columns, so the fields must stay in the order name,
// image, depth, persistence.
struct KindRow {
    // Points at a string literal made from the name column, so it stays valid for the whole
    // program and matches the enumerator's spelling exactly, capitals included.
    std::string_view name;
    // Sprite::none for a kind without an image, such as controller or score_hud.
    Sprite sprite;
    // Kinds may share a depth: bubble and bomb both lie at field, which is 0.
    int depth;
    bool persistent;  // outlives scene changes
};

// Indexed by kind.
std::span<const KindRow> kind_table();
// Indexes the table without a range check, so a number cast to Kind must be below kind_count. The
// reference is to constant data and never expires.
const KindRow& kind_row(Kind);
std::string_view name_of(Kind);
// Optional because the text may come from a scene description and name no kind at all.
std::optional<Kind> kind_named(std::string_view);

}  // namespace plk
