#pragma once
// Frame counts and layout numbers that the sprite table and the recipes share.

namespace plk::art {

inline constexpr int armour_frames = 4;         // armour 0 to 3
inline constexpr int life_frames = 8;           // one turn of the rainbow
inline constexpr int explosion_bomb_frames = 6;  // 20 game frames at 0.3 frames a frame
inline constexpr int explosion_g_o_frames = 36;  // 60 game frames (one second) at 0.6
inline constexpr double tutorial_size = 420;     // square, centred; meant to stand at (240, 370)
inline constexpr double score_background_yorigin = 26;  // so the first row (y 330) sits inside

// Bubble geometry (image units of a 150-unit bubble, centred at 75, 75).
inline constexpr float bubble_radius = 60;
inline constexpr float first_shell = 63.5f;  // radius of the innermost armour shell
inline constexpr float shell_gap = 4.8f;     // radius step between armour shells
inline constexpr float shell_half_width = 1.9f;

}  // namespace plk::art
