#pragma once
// The growing bubble kinds: one class over their rows (game/bubble_kinds.hpp). A bubble grows
// every frame, bursts past scale 1 (health -1), and pops for points when tapped; armour layers,
// held as the sprite frame, each absorb one tap.
#include <array>
#include <cstdint>
#include <span>

#include "game/bubble_kinds.hpp"
#include "game/game.hpp"

namespace plk {

// A row of a score-keyed table: used from `from` (inclusive) up to the next row's `from`.
template <class T>
struct ScoreRow {
    std::int64_t from;
    std::span<const T> candidates;
};

namespace tables {
inline constexpr int armour_none[] = {0};
inline constexpr int armour_500[] = {0, 0, 0, 0, 0, 0, 1};
inline constexpr int armour_2500[] = {0, 0, 0, 0, 0, 0, 0, 1, 2};
inline constexpr int armour_5000[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3};
inline constexpr double growth_0[] = {0.001, 0.001, 0.001, 0.002, 0.003};
inline constexpr double growth_100[] = {0.001, 0.001, 0.001, 0.002, 0.003, 0.004};
inline constexpr double growth_300[] = {0.001, 0.001, 0.001, 0.002, 0.003, 0.004, 0.005};
inline constexpr double growth_500[] = {0.001, 0.001, 0.001, 0.002, 0.003, 0.004, 0.005, 0.006};
inline constexpr double growth_700[] = {0.001, 0.001, 0.001, 0.002, 0.003,
                                        0.004, 0.005, 0.006, 0.007};
inline constexpr double growth_900[] = {0.001, 0.001, 0.001, 0.002, 0.003,
                                        0.004, 0.005, 0.006, 0.007, 0.008};
}  // namespace tables

// Armour layers, by the score when the bubble is made.
inline constexpr std::array<ScoreRow<int>, 4> armour_table{{
    {0, tables::armour_none},
    {500, tables::armour_500},
    {2500, tables::armour_2500},
    {5000, tables::armour_5000},
}};
// Growth per frame, by the score of that frame.
inline constexpr std::array<ScoreRow<double>, 6> growth_table{{
    {0, tables::growth_0},
    {100, tables::growth_100},
    {300, tables::growth_300},
    {500, tables::growth_500},
    {700, tables::growth_700},
    {900, tables::growth_900},
}};

template <class T, std::size_t N>
std::span<const T> row_for(const std::array<ScoreRow<T>, N>& table, std::int64_t score) {
    std::span<const T> row = table.front().candidates;
    for (const ScoreRow<T>& r : table)
        if (score >= r.from) row = r.candidates;
    return row;
}

class GrowingBubble : public GameEntity {
public:
    explicit GrowingBubble(const BubbleKind& k) : type(k) {}

    const BubbleKind& type;

    int armour() const { return static_cast<int>(image_index); }

    void on_create() override;
    void on_end_step() override;
};

}  // namespace plk
