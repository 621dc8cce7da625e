#pragma once
// The leaderboard page the game opens: the top 100 of a board and the player's own rank, drawn
// in the game's look (the sea, glossy bubbles, the rounded face). It reads the server's own
// JSON and writes every outside text as text, never as markup.
#include <string>
#include <string_view>

namespace plk::server {

extern const std::string_view board_page_html;
// The page with its watch links pointing at `watch_page` (none when it is empty).
std::string board_page(std::string_view watch_page);

}  // namespace plk::server
