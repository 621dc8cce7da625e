/*
 * Checks how the high-score table is written to the settings file, read back at launch and
 * repaired. Many tests follow one path: launch() builds a fresh simulation over the fixture's
 * directory, save_table() stores a known table, the file is altered as text, and another launch()
 * shows what was kept. The outcome is read from the table in memory, the keys in the file and the
 * number of saves the current simulation has made. Each cell is stored twice, plain and scrambled
 * with the game identifier, so many expectations rest on whether the two copies agree.
 */
#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "tests/relay_file_ops.hpp"
#include "tests/scores/scores_fixture.hpp"

namespace plk::test {
namespace {

using Table = std::array<std::array<std::string, 2>, 10>;

Table default_table() {
    Table t;
    for (std::size_t r = 0; r < 10; ++r) t[r] = {"4TX", std::string(default_hs_scores[r])};
    return t;
}

// Reads the table back through the sorted list that highscore_list() builds. Positions there start
// at 1, not 0, and scores come out as numbers rather than the texts the table holds.
std::vector<std::pair<std::string, double>> list_of(const GameState& st) {
    std::vector<std::pair<std::string, double>> out;
    const HighScoreList list = highscore_list(st.g_HighScoreTable);
    for (int p = 1; p <= list.size(); ++p) out.emplace_back(list.name(p), list.value(p));
    return out;
}

// The 42 keys a saved table consists of, for `table` scrambled with `key`.
std::map<std::string, std::string> expected_keys(const Table& table, const std::string& key, double date) {
    std::map<std::string, std::string> out = {{"check/init", "1"}};
    char buf[32];
    // to_chars writes no terminating null, so the string is built from the range up to `end`. A
    // date of 46000 becomes "46000", without a decimal point.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, date);
    out["check/date"] = std::string(buf, end);
    for (std::size_t r = 0; r < 10; ++r) {
        const std::string d = std::to_string(r);
        // The first digit of a key picks the copy, 0 for scrambled and 1 for plain, and the second
        // is the row: "score03" and "score13" are the two copies of row 3's score.
        out["hscore/name0" + d] = EncDecVIGE(table[r][0], key, 1);
        out["hscore/name1" + d] = table[r][0];
        out["hscore/score0" + d] = EncDecVIGE(table[r][1], key, 1);
        out["hscore/score1" + d] = table[r][1];
    }
    return out;
}

// Rewrites one key of the file as a hand edit would: a new value, or the line deleted.
void edit(const fs::path& file, std::string_view key, std::optional<std::string> value) {
    std::string text = slurp(file);
    // The leading line break and the "=" make the match a whole key at the start of a line. A key
    // on the very first line would not be found. A failed ASSERT leaves only this helper, and the
    // calling test runs on.
    const std::size_t at = text.find("\n" + std::string(key) + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find('\n', at + 1);
    // `at` is the break before the key, so the replaced span starts one later and takes in the
    // line's own break. With at = 10 and end = 25, the 15 characters 11 to 25 go, and a deletion
    // leaves no blank line.
    text.replace(at + 1, end - at, value ? std::string(key) + "=" + encode_value(*value) + "\n" : "");
    spit(file, text);
}

TEST_F(ScoresTest, FirstLaunchWritesTheDefaultTable) {
    launch();
    EXPECT_EQ(st().SAVE_NAME, "Plinkora.ini");
    EXPECT_EQ(st().g_DefaultHSName, "None");
    EXPECT_EQ(st().g_HighScoreShowInsert, HighScoreMode::show);
    EXPECT_FALSE(sim->services().double_click_emulation());
    EXPECT_EQ(st().g_HighScoreTable, default_table());
    std::vector<std::pair<std::string, double>> list;
    for (int r = 0; r < 10; ++r) list.emplace_back("4TX", 100 - 10 * r);
    EXPECT_EQ(list_of(st()), list);
    EXPECT_EQ(file_keys(file), expected_keys(default_table(), key(), sim->services().now()));
    EXPECT_EQ(saves(), 2);  // section check first, then the table
    // A temporary file left behind by either save would show up here.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path() == file || e.path() == dir / "Plinkora.ini.lock") << e.path();
}

TEST_F(ScoresTest, ASecondLaunchOfAnUntouchedFileWritesNothing) {
    launch();
    const std::string before = slurp(file);
    const auto written = fs::last_write_time(file);
    // A second name of the same file: were the file replaced, even by an equal copy, the two
    // names would no longer be one file.
    const fs::path witness = dir / "witness";
    fs::create_hard_link(file, witness);
    launch();
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(slurp(file), before);
    EXPECT_TRUE(fs::equivalent(file, witness));
    EXPECT_EQ(fs::last_write_time(file), written);
    EXPECT_EQ(st().g_HighScoreTable, default_table());
    EXPECT_EQ(list_of(st()).size(), 10u);
}

// A table with names of its own, so that a reset cell shows against the others.
Table custom_table() {
    // Scores run from 1000 down to 550 in steps of 50, clear of the defaults' 100 to 10, so no
    // cell equals its default.
    Table t;
    const char* names[] = {"ANA", "BO", "CY", "DEE", "ED", "FAY", "GUS", "HAL", "IVY", "JO"};
    for (std::size_t r = 0; r < 10; ++r) t[r] = {names[r], std::to_string(1000 - 50 * r)};
    return t;
}

// Stores `t` through the game's own save, as a finished entry would.
void save_table(Simulation& sim, const Table& t) {
    sim.game().st.g_HighScoreTable = t;
    SaveHighScore(sim.game());
}

TEST_F(ScoresTest, HandEditsResetOnlyTheCellsWhoseCopiesDisagree) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::optional<std::string>>> edits;
        std::vector<std::pair<std::size_t, std::size_t>> reset;  // (row, column) back to default
    };
    // A missing copy counts as a disagreement, and so does a cell with both copies gone. The other
    // cell of the same row is expected to stay: after "score13" is edited, row 3 keeps DEE but its
    // score falls from 850 to the default 70.
    const Case cases[] = {
        {"plain score of row 3 raised", {{"score13", "99999"}}, {{3, 1}}},
        {"scrambled score of row 3 changed", {{"score03", "zz"}}, {{3, 1}}},
        {"name05 deleted", {{"name05", std::nullopt}}, {{5, 0}}},
        {"both keys of a name deleted", {{"name02", std::nullopt}, {"name12", std::nullopt}}, {{2, 0}}},
        {"plain name edited", {{"name17", "HAL9000"}}, {{7, 0}}},
        {"several cells", {{"score10", "1"}, {"name09", std::nullopt}, {"score19", std::nullopt}},
         {{0, 1}, {9, 0}, {9, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the launch below would start from the file the previous case repaired, not
        // from a first run.
        fs::remove(file);
        save_table(launch(), custom_table());
        for (const auto& [k, v] : c.edits) edit(file, k, v);

        launch();
        Table expected = custom_table();
        for (const auto& [r, col] : c.reset)
            expected[r][col] = col == 0 ? "4TX" : std::string(default_hs_scores[r]);
        EXPECT_EQ(st().g_HighScoreTable, expected);
        // However many cells were reset, the repair is one write: the last case resets three and
        // still saves once.
        EXPECT_EQ(saves(), 1);
        EXPECT_EQ(file_keys(file), expected_keys(expected, key(), sim->services().now()));
        // The repaired file is now consistent: the next launch writes nothing.
        launch();
        EXPECT_EQ(saves(), 0);
        EXPECT_EQ(st().g_HighScoreTable, expected);
    }
}

TEST_F(ScoresTest, InitOfMinusOneOrMissingTakesTheFirstRunPath) {
    // A null optional makes edit() delete the line. The copies of every cell still agree here, so
    // it is `init` alone that brings the defaults back.
    for (const std::optional<std::string>& init : {std::optional<std::string>("-1"), std::optional<std::string>()}) {
        fs::remove(file);
        save_table(launch(), custom_table());
        edit(file, "init", init);
        launch();
        EXPECT_EQ(st().g_HighScoreTable, default_table());
        EXPECT_EQ(file_keys(file), expected_keys(default_table(), key(), sim->services().now()));
    }
}

// An `init` that is there but is not a number is damage, not a first run: the table is kept.
TEST_F(ScoresTest, AnyOtherInitTakesTheLoadPath) {
    // "-1.5" and "-1x" begin like the first-run mark, so a reader that stopped at the leading "-1"
    // would wrongly drop the table.
    for (const std::string init : {"1", "0", "2", "-1.5", "abc", "", "-1x"}) {
        fs::remove(file);
        save_table(launch(), custom_table());
        edit(file, "init", init);
        launch();
        EXPECT_EQ(st().g_HighScoreTable, custom_table()) << "init " << init;
    }
}

TEST_F(ScoresTest, AFileWithSectionCheckOnlyIsRefilled) {
    spit(file, "[check]\ninit=1\ndate=46000\n");
    launch();
    EXPECT_EQ(st().g_HighScoreTable, default_table());
    // The stored date stays at 46000: filling in the missing cells does not renew it.
    auto expected = expected_keys(default_table(), key(), 46000);
    EXPECT_EQ(file_keys(file), expected);
}

TEST_F(ScoresTest, TheTableKeepsTheFileOrderAndTheListSortsIt) {
    launch();
    // Rows 1 to 8 keep 90 down to 20, so 500 must come first in the list and 5 last, the reverse
    // of their rows. The table itself must come back unsorted.
    Table shuffled = default_table();
    shuffled[0] = {"LOW", "5"};
    shuffled[9] = {"TOP", "500"};
    st().g_HighScoreTable = shuffled;
    SaveHighScore(game());
    launch();
    EXPECT_EQ(st().g_HighScoreTable, shuffled);
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(1), "TOP");
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).value(1), 500);
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(10), "LOW");
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).value(10), 5);
}

TEST_F(ScoresTest, ScoreTextsThatAreNotNumbersCountAsZeroInTheList) {
    struct Case { std::string text; double value; };
    // The whole text has to be a number: "12x" gives 0, not 12, and the leading space makes " 7"
    // count as 0. Fractions and negative values pass through.
    const Case cases[] = {{"100", 100}, {"0", 0}, {"abc", 0}, {"", 0}, {"12x", 0}, {" 7", 0}, {"2.5", 2.5}, {"-3", -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(score_value(c.text), c.value) << '"' << c.text << '"';
    }
    // The way back writes whole scores without a decimal point or exponent, as 1234567 shows.
    for (const auto& [v, text] : std::vector<std::pair<double, std::string>>{{100, "100"}, {0, "0"}, {1234567, "1234567"}, {2.5, "2.5"}})
        EXPECT_EQ(score_text(v), text);
}

TEST_F(ScoresTest, ACopyScrambledWithAnotherGameIdentifierIsNotTrusted) {
    save_table(launch(), custom_table());
    Settings other;
    // The identifier is the scrambling key, so no scrambled copy matches its plain one in this
    // launch and every cell falls back, though the file's text was not touched.
    other.game_id = 12345;
    launch(Os::linux, false, other);
    EXPECT_EQ(st().g_HighScoreTable, default_table());
}

TEST_F(ScoresTest, PhonesInitialiseTheAdServiceAtBoot) {
    struct Case { Os os; bool init; };
    const Case cases[] = {{Os::android, true}, {Os::ios, true}, {Os::windows, false}, {Os::macos, false}, {Os::linux, false}};
    for (const auto& c : cases) {
        launch(c.os);
        const std::string init = "{\"op\":\"ads_init\",\"unit\":\"" + Settings{}.ad_unit + "\"}";
        // No frame has run when launch() returns, so the event has to come from the settings
        // initialisation itself. The match is on the event's full text, including the default ad
        // unit.
        const bool seen = std::find(sim->events().begin(), sim->events().end(), init) != sim->events().end();
        EXPECT_EQ(seen, c.init) << name_of(c.os);
    }
}

TEST_F(ScoresTest, ATruncatedFileKeepsEveryCellThatIsWholeAndResetsTheRest) {
    save_table(launch(), custom_table());
    const std::string full = slurp(file);
    // Tells whether the first `cut` characters hold the key's complete line. If its break is at
    // index 20, a cut of 20 keeps the full value and counts as whole, while a cut of 19 loses the
    // last character and does not.
    auto whole = [&](std::size_t cut, const std::string& key) {
        const std::size_t at = full.find("\n" + key + "=");
        return at != std::string::npos && full.find('\n', at + 1) <= cut;  // a last line may lack its break
    };
    // The range includes both ends, so the empty file and the complete one are tried too. The file
    // is written anew for each cut, since the launch before may have repaired it.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        spit(file, full.substr(0, cut));
        launch();
        // Without its `init` the file is a first run's; otherwise each cell stands on its own.
        const bool init = whole(cut, "init");
        for (std::size_t r = 0; r < 10; ++r) {
            for (std::size_t c = 0; c < 2; ++c) {
                const std::string& cell = st().g_HighScoreTable[r][c];
                const std::string mine = custom_table()[r][c];
                const std::string d = c == 0 ? "4TX" : std::string(default_hs_scores[r]);
                const std::string stem = (c == 0 ? "name" : "score");
                // One surviving copy is not enough: if the cut falls between "score03" and
                // "score13", row 3's score goes back to its default.
                const bool intact = init && whole(cut, stem + "0" + std::to_string(r)) &&
                                    whole(cut, stem + "1" + std::to_string(r));
                EXPECT_EQ(cell, intact ? mine : d) << r << "," << c;
            }
        }
    }
}

TEST_F(ScoresTest, AFailedSaveLeavesTheOldTableAndTheGameGoesOn) {
    save_table(launch(), custom_table());
    const std::string before = slurp(file);
    // A file system on which no new file can be made, even by root.
    struct Full final : RelayFileOps {
        bool create_temp(const fs::path&, fs::path&, int&) override { return false; }
    } full;
    st().file_ops = &full;
    // The save made by save_table() is already among this simulation's events, so the count is
    // compared with a baseline and not with zero.
    const int saves_before = saves();
    st().g_HighScoreTable = default_table();
    SaveHighScore(game());
    EXPECT_EQ(saves(), saves_before);
    EXPECT_EQ(slurp(file), before);
    EXPECT_EQ(st().g_HighScoreTable, default_table());  // the game goes on with its table
    // `full` is a local of this test while the simulation belongs to the fixture, so the pointer
    // must not stay set beyond the body.
    st().file_ops = nullptr;
    // The table in memory goes with the old simulation. The new one reads the custom table that
    // the failed save left in the file, and finds nothing to repair.
    launch();
    EXPECT_EQ(st().g_HighScoreTable, custom_table());
    EXPECT_EQ(saves(), 0);
}

}  // namespace
}  // namespace plk::test
