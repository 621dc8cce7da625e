// The player's sound choice in the settings file: its own section, written only when the
// choice changes, kept across launches; a file without it means sound on.
#include "game/sound_choice.hpp"
#include "tests/relay_file_ops.hpp"
#include "tests/scores/scores_fixture.hpp"

#include <unistd.h>

namespace plk::test {
namespace {

constexpr double toggle_x = 415, toggle_y = 690;

class SoundChoice : public ScoresTest {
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
    // A toggle of the title's kind, pressed once its pop-in has settled; the saves it made.
    int press_toggle() {
        if (!game().exists(Kind::sound_controller_on)) {
            game().create(Kind::sound_controller_on, toggle_x, toggle_y);
            sim->run(20);
        }
        sim->press(toggle_x, toggle_y);
        sim->step();
        const int n = saves();
        sim->release();
        sim->step();
        return n;
    }
};

TEST_F(SoundChoice, AFileWithoutItMeansSoundOnAndStaysWithoutIt) {
    boot();
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(music_started());
    sim->run(5);
    EXPECT_FALSE(file_keys(file()).count("sound/on"));
}

TEST_F(SoundChoice, TurningSoundOffIsKeptAcrossLaunches) {
    boot();
    EXPECT_EQ(press_toggle(), 1);
    EXPECT_EQ(game().per().soundonoff, 0);
    EXPECT_EQ(file_keys(file()).at("sound/on"), "0");
    const std::string before = slurp(file());

    boot();
    EXPECT_EQ(game().per().soundonoff, 0);
    EXPECT_FALSE(music_started());
    sim->run(30);
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(slurp(file()), before) << "a launch only reads the choice";

    EXPECT_EQ(press_toggle(), 1);
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(sim->audio().playing(Sound::runner_2));
    EXPECT_EQ(file_keys(file()).at("sound/on"), "1");
    boot();
    EXPECT_EQ(game().per().soundonoff, 1);
    EXPECT_TRUE(music_started());
}

// The table and the choice share the file: saving either leaves the other as it was.
TEST_F(SoundChoice, TheTableAndTheChoiceKeepEachOther) {
    boot();
    press_toggle();
    auto keys = file_keys(file());
    st().g_HighScoreTable[0] = {"ZOË", "999"};
    SaveHighScore(game());
    auto after = file_keys(file());
    EXPECT_EQ(after.at("sound/on"), "0");
    EXPECT_EQ(after.at("hscore/name10"), "ZOË");
    keys.erase("hscore/name10"), keys.erase("hscore/name00"), keys.erase("hscore/score10"), keys.erase("hscore/score00");
    for (const auto& [k, v] : keys) EXPECT_EQ(after.at(k), v) << k;
}

// Only a stored 0 turns sound off: a damaged value must not silence the game for good.
TEST_F(SoundChoice, OnlyAStoredZeroIsOff) {
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"abc", 1}, {"", 1}, {"-1", 1}};
    for (const auto& [text, flag] : cases) {
        spit(file(), std::string("[check]\ninit=1\n[sound]\non=") + text + "\n");
        boot();
        EXPECT_EQ(game().per().soundonoff, flag) << "on=" << text;
        EXPECT_EQ(music_started(), flag == 1) << "on=" << text;
    }
}

// The choice is saved as the table is: not over a file that could not be read, and never outside
// the save area.
TEST_F(SoundChoice, ALaunchThatSavesNothingDoesNotStoreTheChoiceEither) {
    struct Unreadable final : RelayFileOps {
        ReadStatus read(const fs::path&, std::string& out, std::uintmax_t) override {
            out.clear();
            return ReadStatus::transient;
        }
    } unreadable;
    boot();
    const std::string before = slurp(file());
    st().file_ops = &unreadable;
    SaveInit(game());
    ASSERT_TRUE(st().saves_off);
    EXPECT_EQ(press_toggle(), 0);
    EXPECT_EQ(game().per().soundonoff, 0);  // the choice holds for this launch
    EXPECT_EQ(slurp(file()), before);

    const fs::path relative = "plk-relative-save-dir-" + std::to_string(::getpid());
    SimConfig config;
    config.save_dir = relative;
    sim = std::make_unique<Simulation>(std::move(config));
    sim->step();
    EXPECT_EQ(press_toggle(), 0);
    EXPECT_FALSE(fs::exists(relative));
    EXPECT_FALSE(fs::exists(relative / "Plinkora.ini"));
}

}  // namespace
}  // namespace plk::test
