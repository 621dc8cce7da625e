#include <gtest/gtest.h>

#include "app/sim_runner.hpp"
#include "server/tests/runs.hpp"

namespace plk::server {
namespace {

// The headless services keep every finished run; with a score server named, the trace shows
// it as the post the desktop or the web would make, and with none the trace is as before.
TEST(HeadlessServices, ShowAFinishedRunAsAPostOnlyWhenAServerIsNamed) {
    const RunPost& run = testing::desktop_run();
    for (const bool named : {false, true}) {
        SimConfig config;
        config.seed = run.seed;
        if (named) config.settings.score_server = "http://127.0.0.1:8787";
        for (const RecordedEvent& r : run.events) config.script.frames[r.frame].push_back(r.event);
        Simulation sim(std::move(config));
        std::vector<std::string> posts;
        for (std::uint64_t f = 0; f < run.frames; ++f) {
            sim.step();
            for (const std::string& e : sim.events())
                if (e.find("\"op\":\"post\"") != std::string::npos) posts.push_back(e);
        }
        ASSERT_EQ(sim.services().finished_runs().size(), 1u) << named;
        EXPECT_EQ(sim.services().finished_runs()[0].score, run.score);
        if (named) {
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(posts[0], "{\"op\":\"post\",\"board\":\"score_server\",\"name\":\"ALICE\",\"score\":" +
                                    std::to_string(run.score) + "}");
        } else {
            EXPECT_TRUE(posts.empty()) << posts.front();
        }
    }
}

}  // namespace
}  // namespace plk::server
