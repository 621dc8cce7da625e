#pragma once
// Drawing depths of the pages' and the pause's kinds (lower depths are drawn over higher).
// The field lies at 0, the HUD near -10, the game-over panel and score card at -20..-24, the
// title background at -40 and the fades at -10000 above all. The pause overlay must cover every
// field, HUD and panel thing, and its own entities must lie over its darkening; the game-over
// buttons lie over the panel.
namespace plk::depth {

inline constexpr int pause_button = -13;      // in the HUD strip, over the countdown
inline constexpr int gameover_button = -30;   // over the game-over panel, card and title
inline constexpr int page = -50;              // tutorial pages and credits, over the background
inline constexpr int page_button = -60;       // back and forward buttons, over the page
inline constexpr int pause_still = -1000;     // the overlay's still and darkening
inline constexpr int pause_panel = -1010;     // the resume button with the panel and title
inline constexpr int pause_controls = -1020;  // score card, sound toggle and main button

}  // namespace plk::depth
