// The sound flag is 1 at every launch and is not kept: the toggle's choice lasts one launch.
// Files that earlier versions wrote with a `[sound]` section still read; the section is ignored
// and goes with the table's next write.
#include <functional>

#include "tests/scores/scores_fixture.hpp"

namespace plk::test {
namespace {

constexpr double toggle_x = 415, toggle_y = 690;
constexpr const char* old_choice = "[sound]\non=0\n";

class SoundFlag : public ScoresTest {
protected:
    fs::path file() const { return dir / "Plinkora.ini"; }
    // Boots over the save directory and runs its first frame.
    void boot() {
        launch();
        sim->step();
    }
    bool music_started() const {
        for (const auto& e : sim->events())
            if (e.find(R"("op":"play","sound":"runner_2")") != std::string::npos) return true;
        return false;
    }
    // A first launch's file with an earlier version's choice of "off" after it.
    void file_with_old_choice() {
        boot();
        sim.reset();
        spit(file(), slurp(file()) + old_choice);
    }
    // A toggle of the title's kind, pressed once its pop-in has settled; the saves it made.
    int press_toggle() {
        if (!game().exists(Kind::sound_controller_on)) {
            game().create(Kind::sound_controller_on, toggle_x, toggle_y);
            sim->run(20);
        }
        sim->press(toggle_x, toggle_y);
        sim->step();
        int n = saves();
        sim->release();
        sim->step();
        return n + saves();
    }
};

TEST_F(SoundFlag, OnAtEveryLaunchAndTheToggleStoresNothing) {
    boot();
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(music_started());
    const std::string before = slurp(file());
    EXPECT_EQ(press_toggle(), 0);
    EXPECT_EQ(game().per().soundonoff, 0);  // for the rest of this launch
    EXPECT_FALSE(sim->audio().playing(Sound::runner_2));
    EXPECT_EQ(slurp(file()), before);

    boot();
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(music_started());
}

// A file that an earlier version wrote with the choice "off" reads as it is, sound on, and a
// launch that only reads it leaves it alone.
TEST_F(SoundFlag, AnOldStoredChoiceIsIgnored) {
    file_with_old_choice();
    const std::string before = slurp(file());
    boot();
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(music_started());
    sim->run(30);
    EXPECT_EQ(slurp(file()), before);
    EXPECT_EQ(st().g_HighScoreTable[0][1], "100") << "the table still reads";
}

// The old section goes with the next write of the file, whichever write that is; nothing else
// of the file changes with it.
TEST_F(SoundFlag, TheNextWriteDropsTheOldSection) {
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a new entry saved", [this] {
             st().g_HighScoreTable[0] = {"ZOË", "999"};
             SaveHighScore(game());
         }},
        {"a damaged cell repaired at launch", [this] {
             sim.reset();
             std::string text = slurp(file());
             text.replace(text.find("score13=70"), 10, "score13=75");
             spit(file(), text);
             boot();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file_with_old_choice();
        auto keys = file_keys(file());
        ASSERT_EQ(keys.count("sound/on"), 1u);
        boot();
        c.write();
        const auto after = file_keys(file());
        EXPECT_EQ(after.count("sound/on"), 0u);
        keys.erase("sound/on");
        for (const auto& [k, v] : keys) {
            if (k.rfind("hscore/", 0) == 0) continue;  // the write's own business
            EXPECT_EQ(after.at(k), v) << k;
        }
        EXPECT_EQ(after.size(), keys.size());
    }
}

}  // namespace
}  // namespace plk::test
