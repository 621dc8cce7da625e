/*
 * Checks the sorted score list by itself and then its conversion from and to the game's table of
 * texts. Entries go in through add, which keeps the highest value first, puts a newcomer above its
 * equals and holds at most ten; reading is by places that count from 1. The last test turns a
 * table into a list and back and expects the same rows.
 */
#include "runtime/highscore_list.hpp"
#include "game/highscore_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace plk {
namespace {

using Entries = std::vector<std::pair<std::string, double>>;

Entries contents(const HighScoreList& list) {
    Entries out;
    for (int p = 1; p <= list.size(); ++p) out.emplace_back(list.name(p), list.value(p));
    return out;
}

// Gives ten entries from 100 down to 10, a full list in which the next add has to push something
// out.
HighScoreList default_list() {
    HighScoreList list;
    for (int r = 0; r < 10; ++r) list.add("4TX", 100 - 10 * r);
    return list;
}

// With b and c at 20 and 10, a later d of 20 goes directly above b, not below it.
TEST(HighScoreList, AddsInDescendingOrderWithNewEntriesAboveEqualOnes) {
    struct Case { const char* what; Entries adds; Entries expected; };
    const Case cases[] = {
        {"empty", {}, {}},
        {"descending input", {{"a", 30}, {"b", 20}, {"c", 10}}, {{"a", 30}, {"b", 20}, {"c", 10}}},
        {"ascending input", {{"c", 10}, {"b", 20}, {"a", 30}}, {{"a", 30}, {"b", 20}, {"c", 10}}},
        {"middle", {{"a", 30}, {"c", 10}, {"b", 20}}, {{"a", 30}, {"b", 20}, {"c", 10}}},
        {"equal values: newest first", {{"a", 10}, {"b", 10}, {"c", 10}}, {{"c", 10}, {"b", 10}, {"a", 10}}},
        {"equal to a middle one", {{"a", 30}, {"b", 20}, {"c", 10}, {"d", 20}},
         {{"a", 30}, {"d", 20}, {"b", 20}, {"c", 10}}},
        {"fractions and negatives", {{"a", 0.5}, {"b", -3}, {"c", 0.25}}, {{"a", 0.5}, {"c", 0.25}, {"b", -3}}},
    };
    for (const auto& c : cases) {
        HighScoreList list;
        for (const auto& [n, v] : c.adds) list.add(n, v);
        EXPECT_EQ(contents(list), c.expected) << c.what;
    }
}

// For 75 the place is 4, behind 100, 90 and 80; the old 10 drops out and 20 becomes the tenth. An
// 11 takes place 10 itself, so the tenth value is then 11.
TEST(HighScoreList, AFullListKeepsTenAndDropsTheOneAtEleven) {
    struct Case { const char* what; double value; int position; double tenth_after; };
    const Case cases[] = {
        {"new best", 500, 1, 20},
        {"between rows", 75, 4, 20},
        {"equal to the best", 100, 1, 20},
        {"equal to the tenth: kept, the old tenth goes", 10, 10, 10},
        {"just above the tenth", 11, 10, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoreList list = default_list();
        list.add("NEW", c.value);
        ASSERT_EQ(list.size(), 10);
        EXPECT_EQ(list.name(c.position), "NEW");
        EXPECT_EQ(list.value(c.position), c.value);
        EXPECT_EQ(list.value(10), c.tenth_after);
        int news = 0;
        for (int p = 1; p <= 10; ++p) {
            news += list.name(p) == "NEW";
            // Place 1 has no entry above it to be compared with.
            if (p > 1) {
                EXPECT_GE(list.value(p - 1), list.value(p));
            }
        }
        EXPECT_EQ(news, 1);
    }
}

TEST(HighScoreList, AnEntryBelowAFullListIsDroppedAtOnce) {
    HighScoreList list = default_list();
    const Entries before = contents(list);
    for (const double v : {9.0, 0.0, -1.0}) list.add("LOW", v);
    EXPECT_EQ(contents(list), before);
}

// Places outside the list give an empty name and 0 instead of failing, and a cleared list must
// accept entries again.
TEST(HighScoreList, OutOfRangePositionsAndClear) {
    HighScoreList list = default_list();
    for (const int p : {0, -1, 11, 1000}) {
        EXPECT_EQ(list.name(p), "");
        EXPECT_EQ(list.value(p), 0);
    }
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.name(1), "");
    EXPECT_EQ(list.value(10), 0);  // an empty list's bar is 0: every score qualifies
    list.add("A", 5);
    EXPECT_EQ(contents(list), (Entries{{"A", 5}}));
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

TEST(HighScoreTable, ItsListKeepsTheRowsOrderAmongEqualScoresAndWritesTheSameRowsBack) {
    HighScoreTable table;
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    const char* scores[] = {"90", "50", "50", "50", "40", "40", "20", "10", "10", "0"};
    for (std::size_t r = 0; r < table.size(); ++r) table[r] = {names[r], scores[r]};
    const HighScoreList list = highscore_list(table);
    ASSERT_EQ(list.size(), 10);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(list.name(p), names[p - 1]) << p;
    // The values return as texts, so this also requires 90 to be written exactly as it was in the
    // table.
    HighScoreTable back;
    set_rows(back, list);
    EXPECT_EQ(back, table);
}

}  // namespace
}  // namespace plk
