#pragma once
// Drawing depths of the play field's kinds (lower depths are drawn over higher ones). The pop
// effect's particles sit at -6 by rule, so the field lies behind them and everything the player
// reads lies in front: labels over particles, the HUD over the field, the game-over screen over
// all of it. The title background, the pause overlay and the fades go above these.
namespace plk::depth {

inline constexpr int field = 0;          // bubbles, bombs, explosions, pending respawns
inline constexpr int particles = -6;     // the pop effect
inline constexpr int label = -8;         // floating "+n" labels
inline constexpr int hud = -10;          // score and health
inline constexpr int icon = -11;         // the detonator icon, in the HUD strip
inline constexpr int countdown = -12;    // the four numerals
inline constexpr int explosion_g_o = -15;
inline constexpr int panel = -20;        // game-over panel and its decoration
inline constexpr int score_card = -22;
inline constexpr int panel_title = -24;  // the title with its new-best badge, over the card
inline constexpr int toggle = -60;       // the sound toggle stands on menus and on the pause overlay

}  // namespace plk::depth
