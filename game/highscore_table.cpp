#include "game/highscore_table.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace plk {

double score_value(std::string_view text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return 0;
    return v;
}

std::string score_text(double value) {
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return std::to_string(static_cast<std::int64_t>(value));
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : "0";
}

HighScoreList highscore_list(const HighScoreTable& table) {
    // Rows go in from the bottom up: the list puts an entry above those of equal value, so equal
    // scores keep the order of the rows instead of swapping.
    HighScoreList list;
    for (auto row = table.rbegin(); row != table.rend(); ++row) list.add((*row)[0], score_value((*row)[1]));
    return list;
}

void set_rows(HighScoreTable& table, const HighScoreList& list) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        table[i] = {list.name(position), score_text(list.value(position))};
    }
}

}  // namespace plk
