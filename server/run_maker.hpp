#pragma once
// Plays one whole run in the simulator the way a player would on a desktop (the play button,
// taps aimed at the bubbles, a bomb tapped to end it, the name dialog answered) and returns it
// as the game's backend would post it. The tests and the benchmarks make their runs with it.
#include <cstdint>
#include <string>

#include "assets/config/settings.hpp"
#include "runtime/platform/run_record.hpp"
#include "runtime/services.hpp"

namespace plk::server {

struct RunPlan {
    std::uint64_t seed = 1;
    Os os = Os::linux;
    std::string name = "PLAYER";
    // Frames of play before the taps go for a bomb.
    int play_frames = 300;
    // The settings file as the launch finds it; empty: a first launch.
    std::string save;
};

// `ok` false when no run ended within the frames allowed.
struct MadeRun {
    bool ok = false;
    RunPost post;
};

MadeRun make_run(const RunPlan&, const Settings& = {});

}  // namespace plk::server
