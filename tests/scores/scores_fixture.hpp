#pragma once
// Launches of the headless game over one save directory, so a test can relaunch and look at the
// file between launches.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/sim_runner.hpp"
#include "tests/events.hpp"
#include "game/persistent.hpp"
#include "runtime/settings_store.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"
#include "scores/scrambler.hpp"
#include "tests/scratch_files.hpp"

namespace plk::test {

class ScoresTest : public SaveDirTest {
protected:
    // A new launch over the same save directory; the boot's settings initialisation has run
    // when this returns, and no frame has.
    Simulation& launch(Os os = Os::linux, bool signed_in = false, Settings settings = {}) {
        sim.reset();
        SimConfig config;
        config.os = os;
        config.signed_in = signed_in;
        config.save_dir = dir;
        config.settings = settings;
        sim = std::make_unique<Simulation>(std::move(config));
        SaveInit(sim->game());
        return *sim;
    }
    // Launches and runs the boot frames, so that entities can be made in a running scene.
    Simulation& launch_running(Os os = Os::linux, bool signed_in = false) {
        launch(os, signed_in);
        sim->run(2);
        // The boot may run the settings initialisation itself; either way the table is loaded.
        SaveInit(sim->game());
        return *sim;
    }
    Game& game() { return sim->game(); }
    GameState& st() { return sim->game().st; }
    HighScore* highscore() { return static_cast<HighScore*>(game().first(Kind::HighScore)); }
    int saves() const {
        int n = 0;
        for (const auto& e : sim->events()) n += e == "{\"op\":\"save\"}";
        return n;
    }
    std::string key() { return std::to_string(game().services().game_id()); }

    std::unique_ptr<Simulation> sim;
};

}  // namespace plk::test
