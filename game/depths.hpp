#pragma once
// Every drawing depth of the game, back to front (lower depths are drawn over higher ones).
// The pop effect's particles sit at -6, so the field lies behind them and everything the
// player reads lies in front: labels over particles, the HUD over the field, the game-over
// screen over all of it. The title background covers the frozen field and its HUD until it
// slides away; the title's bubbles, logo and buttons lie on it. The pause overlay covers every
// field, HUD and panel thing, with its own entities over its darkening; the fades cover all.
namespace plk::depth {

inline constexpr int field = 0;          // bubbles, bombs, explosions, pending respawns
inline constexpr int splash = 0;         // the publisher's card, alone in its scene
inline constexpr int particles = -6;     // the pop effect
inline constexpr int label = -8;         // floating "+n" labels
inline constexpr int hud = -10;          // score and health
inline constexpr int icon = -11;         // the detonator icon, in the HUD strip
inline constexpr int countdown = -12;    // the four numerals
inline constexpr int pause_button = -13; // in the HUD strip, over the countdown
inline constexpr int explosion_g_o = -15;
inline constexpr int panel = -20;        // game-over panel and its decoration
inline constexpr int score_card = -22;
inline constexpr int panel_title = -24;  // the title with its new-best badge, over the card
inline constexpr int gameover_button = -30;  // over the game-over panel, card and title
inline constexpr int star = -32;         // thrown by the submit button, just over the panel
inline constexpr int title_background = -40;
inline constexpr int title_bubble = -42;
inline constexpr int logo = -45;
inline constexpr int menu_button = -48;
inline constexpr int page = -50;         // tutorial pages and credits, over the background
inline constexpr int highscore = -50;    // the high-score screen, over its background art
inline constexpr int toggle = -60;       // the sound toggle stands on menus and on the pause overlay
inline constexpr int page_button = -60;  // back and forward buttons, over the page
inline constexpr int pause_still = -1000;     // the overlay's still and darkening
inline constexpr int pause_panel = -1010;     // the resume button with the panel and title
inline constexpr int pause_controls = -1020;  // score card, sound toggle and main button
inline constexpr int fade = -10000;

}  // namespace plk::depth
