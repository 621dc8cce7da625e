#pragma once
// The high-score table: ten rows of a name and a score text, row 0 the best, as the settings
// file stores them and the screen shows them. The list of (name, value) that places a new entry
// is made from the rows whenever it is needed, so the two never disagree.
#include <array>
#include <string>
#include <string_view>

#include "runtime/highscore_list.hpp"

namespace plk {

using HighScoreTable = std::array<std::array<std::string, 2>, 10>;  // [row][0] name, [row][1] score

// The number a score text stands for; 0 when it is not a number.
double score_value(std::string_view text);
// A value as the table shows it: decimal digits, "100".
std::string score_text(double value);

// The rows as a list, best first; equal scores keep the rows' order.
HighScoreList highscore_list(const HighScoreTable&);
// All ten rows from a list (rows past its end are empty).
void set_rows(HighScoreTable&, const HighScoreList&);

}  // namespace plk
