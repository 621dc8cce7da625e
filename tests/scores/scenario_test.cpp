// Whole runs through the headless game: boot, play, game over, hand-over, name entry, relaunch.
#include <algorithm>

#include "tests/scores/scores_fixture.hpp"

namespace plk::test {
namespace {

struct RunResult {
    std::vector<std::string> events;  // every platform event from the play press on
    bool direct_to_title = false;     // the scene went to room4 without a fade
    bool dialog_open = false;
};

// Plays one run from the title without tapping a bubble, with `score` put on the board once the
// run is under way, until the game-over screen's buttons are up (or the title is back).
RunResult play_run(Simulation& sim, std::int64_t score) {
    RunResult r;
    Game& g = sim.game();
    EXPECT_TRUE(sim.run_until([&] { return g.exists(Kind::play_button); }, 1000));
    sim.run(30);  // the button's pop-in
    const Entity* play = g.first(Kind::play_button);
    sim.press(play->x, play->y);
    sim.step();
    sim.release();
    EXPECT_TRUE(sim.run_until([&] { return g.per().start == 1; }, 1000));
    g.st.score = score;
    for (int frame = 0; frame < 30000; ++frame) {
        sim.step();
        for (const std::string& e : sim.events()) {
            r.events.push_back(e);
            if (matches(parse_event(e), "scene", {{"to", "room4"}}) && !g.exists(Kind::fade_out)) r.direct_to_title = true;
        }
        if (r.direct_to_title || g.exists(Kind::restart)) break;
    }
    r.dialog_open = g.exists(Kind::HighScore) && g.st.g_HighScoreShowInsert == HighScoreMode::new_entry;
    return r;
}

int count(const std::vector<std::string>& events, std::string_view op, FieldValues fields = {}) {
    return count_events(events, op, fields);
}

TEST_F(ScoresTest, RunsEndOnEveryPlatformAsTheOutcomeTableSays) {
    const Settings s;
    struct Case {
        Os os;
        bool signed_in;
        std::int64_t score;  // 250 qualifies against the default table, 5 does not
        const char* board;   // posted to, or null
        bool dialog, direct_to_title;
    };
    const Case cases[] = {
        {Os::android, true, 250, s.board_android.c_str(), true, false},
        {Os::android, false, 250, nullptr, true, false},
        {Os::ios, false, 250, s.board_ios.c_str(), true, false},
        {Os::windows, false, 250, nullptr, true, false},
        {Os::linux, false, 250, nullptr, true, false},
        {Os::android, true, 5, s.board_android.c_str(), false, false},
        {Os::android, false, 5, nullptr, false, false},
        {Os::ios, false, 5, s.board_ios.c_str(), false, false},
        {Os::macos, false, 5, nullptr, false, true},
        {Os::linux, false, 5, nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << name_of(c.os) << " signed in " << c.signed_in << " score " << c.score);
        fs::remove(file);
        SimConfig config;
        config.os = c.os;
        config.signed_in = c.signed_in;
        config.save_dir = dir;
        sim = std::make_unique<Simulation>(std::move(config));
        const RunResult r = play_run(*sim, c.score);
        EXPECT_EQ(count(r.events, "post"), c.board ? 1 : 0);
        if (c.board) {
            EXPECT_EQ(count(r.events, "post", {{"board", c.board}, {"score", std::to_string(c.score)}}), 1);
        }
        EXPECT_EQ(count(r.events, "dialog", {{"prompt", "Enter your name."}}), c.dialog ? 1 : 0);
        EXPECT_EQ(r.dialog_open, c.dialog);
        EXPECT_EQ(r.direct_to_title, c.direct_to_title);
        if (c.direct_to_title) {
            EXPECT_EQ(st().g_HighScoreShowInsert, HighScoreMode::not_qualified);
            sim->step();
            EXPECT_EQ(game().scene_name(), "room4");
            continue;
        }
        EXPECT_TRUE(game().exists(Kind::restart));  // the game-over screen stays
        if (!c.dialog) {
            EXPECT_EQ(st().g_HighScoreShowInsert, HighScoreMode::show);
            EXPECT_FALSE(game().exists(Kind::HighScore));
            continue;
        }
        sim->answer_dialog(true, "RUNNER");
        sim->step();
        EXPECT_FALSE(game().exists(Kind::HighScore));
        EXPECT_EQ(st().g_HighScoreShowInsert, HighScoreMode::show);
        EXPECT_EQ(count(sim->events(), "save"), 1);

        // A new launch boots from the file: the entry is there, in its place.
        SimConfig again;
        again.os = c.os;
        again.save_dir = dir;
        sim = std::make_unique<Simulation>(std::move(again));
        sim->step();  // the boot frame: the file is read and, being intact, not written
        EXPECT_EQ(count(sim->events(), "save"), 0);
        sim->step();
        EXPECT_EQ(st().g_HighScoreTable[0], (std::array<std::string, 2>{"RUNNER", "250"}));
        EXPECT_EQ(st().g_HighScoreTable[1], (std::array<std::string, 2>{"4TX", "100"}));
        EXPECT_EQ(st().g_HighScoreTable[9], (std::array<std::string, 2>{"4TX", "20"}));
        EXPECT_EQ(st().g_DefaultHSName, "None");
    }
}

}  // namespace
}  // namespace plk::test
