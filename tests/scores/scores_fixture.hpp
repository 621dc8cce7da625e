#pragma once
// Launches of the headless game over one save directory, so a test can relaunch and look at the
// file between launches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/sim_runner.hpp"
#include "gameplay/persistent.hpp"
#include "runtime/settings_store.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"
#include "scores/scrambler.hpp"

namespace plk::test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every key=value line of a settings file, as "section/key" -> decoded value.
inline std::map<std::string, std::string> file_keys(const fs::path& p) {
    std::map<std::string, std::string> out;
    const std::string text = slurp(p);
    std::string section;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with('[')) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        std::string value;
        if (eq != std::string::npos && decode_value(line.substr(eq + 1), value))
            out[section + "/" + line.substr(0, eq)] = value;
        else
            out["bad line/" + line] = "";
    }
    return out;
}

class ScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "plk-scores-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        file = dir / "Plinkora.ini";
    }
    void TearDown() override {
        sim.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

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

    fs::path dir, file;
    std::unique_ptr<Simulation> sim;
};

}  // namespace plk::test
