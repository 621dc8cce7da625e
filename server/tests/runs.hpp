#pragma once
// Runs made once per test binary and shared: making one replays a whole run.
#include "server/run_maker.hpp"

namespace plk::server::testing {

// A first launch's desktop run that qualifies and enters its name.
inline const RunPost& desktop_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 11;
        plan.name = "ALICE";
        return make_run(plan).post;
    }();
    return run;
}

// A run whose name is hostile to every layer a name passes through.
inline const RunPost& hostile_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 12;
        plan.play_frames = 400;
        plan.name = "<b>\x01'); DROP TABLE scores;--\x7f\xff";
        return make_run(plan).post;
    }();
    return run;
}

}  // namespace plk::server::testing
