// The soak: long sessions of random input with the invariants checked every frame. The short one
// runs with the suite; the long one is started by tools/soak/run_soak.sh.
#include <cstdio>

#include "tests/hardening/hardening_fixture.hpp"
#include "tests/hardening/soak.hpp"

namespace plk::hardening {
namespace {

std::string summary(const SoakStats& s) {
    std::string scenes;
    for (const auto& sc : s.scenes) scenes += " " + sc;
    return std::to_string(s.frames) + " frames, " + std::to_string(s.runs) + " runs, " + std::to_string(s.saves) +
           " saves, " + std::to_string(s.answers) + " dialog answers, " + std::to_string(s.pauses) + " pauses, " +
           std::to_string(s.bomb_endings) + " bomb endings, " + std::to_string(s.taps) + " taps, " +
           std::to_string(s.button_presses) + " button presses, up to " + std::to_string(s.most_pointers_down) +
           " pointers down, " + std::to_string(s.stopped_fields) + " stopped fields, " +
           std::to_string(s.lost_windows_in_runs) + " lost windows in runs, " + std::to_string(s.relaunches) +
           " launches (" + std::to_string(s.faulty_launches) + " with read errors), " + std::to_string(s.other_saves) +
           " saves by a second copy, " + std::to_string(s.queue_saves) + " saves of a score queue (" +
           std::to_string(s.tampered_queues) + " launches over a tampered queue, " + std::to_string(s.bad_locks) +
           " over a bad lock file); scenes:" + scenes;
}

void expect_clean(const SoakStats& s) {
    EXPECT_EQ(s.violations, 0u) << testing::PrintToString(s.first_violations);
}

class SoakTest : public SaveDirTest {};

TEST_F(SoakTest, FiftyThousandFramesOfRandomInputKeepEveryInvariant) {
    // The desktop way and the two phone ways through the end of a run differ (name entry,
    // leaderboard posts, the table screen), so each gets its session.
    for (const Os os : {Os::linux, Os::android, Os::ios}) {
        SCOPED_TRACE(std::string(name_of(os)));
        clear_dir();
        Soak soak(20261223 + static_cast<std::uint64_t>(os), dir, os);
        soak.run(50'000);
        const SoakStats& s = soak.stats();
        std::printf("soak (%s): %s\n", std::string(name_of(os)).c_str(), summary(s).c_str());
        expect_clean(s);
        // Worth something only if it went everywhere.
        for (const char* scene : {"room4", "room5", "hiscore_room", "tutorial_room", "info_room", "splash_room"})
            EXPECT_TRUE(s.scenes.count(scene)) << "never reached " << scene;
        EXPECT_GE(s.runs, 3);
        EXPECT_GE(s.pauses, 1);
        EXPECT_GE(s.answers, 1);
        EXPECT_GE(s.most_pointers_down, 5);
        EXPECT_GE(s.lost_windows_in_runs, 1);
        EXPECT_GE(s.faulty_launches, 1);
        EXPECT_GE(s.other_saves, 1);
        EXPECT_GE(s.queue_saves, 1);
        EXPECT_GE(s.tampered_queues, 1);
        EXPECT_GE(s.bad_locks, 1);
    }
}

// One million frames under the sanitizers, with the resident set reported at 100k and at the end:
//   tools/soak/run_soak.sh
TEST_F(SoakTest, DISABLED_OneMillionFrames) {
    Soak soak(4242, dir);
    std::uint64_t rss_100k = 0;
    soak.run(1'000'000, 100'000, [&](const Soak& s) {
        const std::uint64_t frames = s.stats().frames;
        if (frames == 100'000) rss_100k = peak_rss_kib();
        std::printf("soak: %7llu frames  peak RSS %llu KiB  current RSS %llu KiB  violations %llu\n",
                    static_cast<unsigned long long>(frames), static_cast<unsigned long long>(peak_rss_kib()),
                    static_cast<unsigned long long>(current_rss_kib()),
                    static_cast<unsigned long long>(s.stats().violations));
        std::fflush(stdout);
    });
    const SoakStats& s = soak.stats();
    std::printf("soak: %s\n", summary(s).c_str());
    expect_clean(s);
    std::printf("soak: peak RSS at 100k frames %llu KiB, at 1M frames %llu KiB\n",
                static_cast<unsigned long long>(rss_100k), static_cast<unsigned long long>(peak_rss_kib()));
}

}  // namespace
}  // namespace plk::hardening
