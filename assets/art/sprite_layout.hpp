#pragma once
// Frame counts and layout numbers that the sprite table and the recipes share.
#include "assets/content.hpp"

namespace plk::art {

// The growing bubbles' images with the facts of their rows.
struct BubbleLook {
    Sprite sprite;
    BubbleFacts facts;
};
#define PLK_BUBBLE_LOOK(A, kind, sprite, ...) BubbleLook{Sprite::sprite, BubbleFacts{__VA_ARGS__}},
inline constexpr BubbleLook bubble_looks[] = {PLK_BUBBLES(PLK_BUBBLE_LOOK, _)};
#undef PLK_BUBBLE_LOOK

inline constexpr int armour_frames = 4;         // armour 0 to 3
inline constexpr int life_frames = 8;           // one turn of the rainbow
inline constexpr int explosion_bomb_frames = 6;  // 20 game frames at 0.3 frames a frame
inline constexpr int explosion_g_o_frames = 36;  // 60 game frames (one second) at 0.6
// The page display stands at (240, 370): a 420-unit square picture centred there, and under
// it a plate for the page's text rows (y 609 to 733) and the row of page dots.
inline constexpr double tutorial_size = 420;
inline constexpr double tutorial_height = 600;
inline constexpr int tutorial_frames = 10;  // the nine pages, and the one shown past the last
// The high-score table's image: a heading above the ten rows, the rows so that the first
// (y 330) sits inside.
inline constexpr double score_heading_height = 170;
inline constexpr double score_background_yorigin = 26 + score_heading_height;

// The score card. The same image stands under the game-over texts (drawn at x 241, texts
// centred on x 215) and under the credits (drawn at x 242, lines centred on x 240): its plate's
// middle lies 13 units left of its origin, the least distance from both.
// Drawn at y 449 under the game-over texts (tops 324 to 515) and at y 531 under the credits
// (rows 350 to 654), the plate reaches from 228 above its origin to 166 below: the credits get
// about 30 units above their first row and below their last (plate 303 to 697), and on the
// game-over screen the plate's top tucks behind the title's lettering and ends above the
// buttons (221 to 615).
inline constexpr double card_width = 370;
inline constexpr double card_shift = 13;
inline constexpr double card_height = 404;
inline constexpr double card_yorigin = 230;
// The game-over title (origin 260, 75, drawn at (240, 170) at 0.8 x 0.75): its lettering is
// centred on image row `title_lettering_y`, field y 229, below the name entry's texts (90, 180)
// and above the card (264).
inline constexpr double title_height = 300;
inline constexpr float title_lettering_y = 75 + (229 - 170) / 0.75f;

// Where the bomb's body sits in its 150-unit image (its origin is the centre, 75, 75).
inline constexpr float bomb_body_x = 72, bomb_body_y = 88;

// Bubble geometry (image units of a 150-unit bubble, centred at 75, 75).
inline constexpr float bubble_radius = 60;
inline constexpr float first_shell = 63.f;   // radius of the innermost armour shell
inline constexpr float shell_gap = 4.6f;     // radius step between armour shells
inline constexpr float shell_half_width = 2.2f;

}  // namespace plk::art
