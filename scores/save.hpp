#pragma once
// The settings file with the high-score table, every value stored plain and scrambled.
#include <array>
#include <string>
#include <string_view>

#include "game/highscore_table.hpp"

namespace plk {

class Game;

// Boot: game-wide defaults, then the table from the file (or the default table on a first run).
void SaveInit(Game&);
// Writes all ten rows of g_HighScoreTable, plain and scrambled.
void SaveHighScore(Game&);
// Fills g_HighScoreTable from the file; a cell whose two copies disagree goes back to its
// default, and both its keys are rewritten.
void LoadHighScore(Game&);

inline constexpr std::string_view default_hs_name = "4TX";
inline constexpr std::array<std::string_view, 10> default_hs_scores = {
    "100", "90", "80", "70", "60", "50", "40", "30", "20", "10"};

}  // namespace plk
