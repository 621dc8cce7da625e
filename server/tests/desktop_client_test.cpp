// The desktop's way to the server: the queue in the settings file and the worker that delivers
// it, against the real service; and the quiet "offline" when there is no server.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/launch.hpp"
#include "runtime/headless/event_log.hpp"
#include "runtime/headless/recording_audio.hpp"
#include "runtime/headless/recording_canvas.hpp"
#include "runtime/sdl/score_client.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/session.hpp"
#include "server/service.hpp"
#include "server/tests/runs.hpp"

namespace plk::server {
namespace {

using Clock = ScoreClient::Clock;

std::filesystem::path scratch(const std::string& name) {
    const auto p = std::filesystem::temp_directory_path() / ("plinkora-client-test-" + std::to_string(getpid()) + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Polls as the game's frames would until `done`, for at most some seconds of real time.
template <class F>
bool poll_until(ScoreClient& client, F done, Clock::time_point now = Clock::now()) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        client.poll(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// The desktop's own wiring: its session records what each frame consumed and its services
// hand over the finished run; the post made from that verifies.
TEST(DesktopClient, ASessionsRecordedRunVerifies) {
    const RunPost& played = testing::desktop_run();
    const auto dir = scratch("-session");
    EventLog log;
    RecordingAudio audio(&log);
    RecordingCanvas canvas(nullptr);
    // Scripted services open no window of their own: the answers come in as the player's would.
    SdlServices services(Settings{}.game_id, dir, true);
    Game game(Platform{canvas, audio, services}, played.seed, Settings{});
    add_subsystems(game);
    Session session(game, services, played.seed);
    RunPoster poster(build_identity(Settings{}), played.seed, "linux", "");
    session.set_recorder(&poster.recorder());
    std::string body;
    services.on_run_finished = [&](std::string_view name, std::int64_t score) {
        body = poster.body(name, score, game.frame());
    };
    game.launch("room6");
    std::size_t next = 0;
    while (body.empty() && game.frame() < played.frames + 10) {
        for (; next < played.events.size() && played.events[next].frame == game.frame(); ++next) {
            InputEvent e = played.events[next].event;
            if (e.type == InputEvent::Type::dialog) e.answer.request = services.last_dialog();
            session.add(e);
        }
        session.step();
    }
    ASSERT_FALSE(body.empty());
    const Verified v = Verifier(Settings{}, Limits{}).verify(body);
    EXPECT_EQ(v.verdict, Verdict::accepted) << verdict_code(v.verdict);
    EXPECT_EQ(v.score, played.score);
    EXPECT_EQ(v.name, "ALICE");
    std::filesystem::remove_all(dir);
}

TEST(DesktopClient, DeliversAQueuedRunAndEmptiesTheQueue) {
    const auto dir = scratch("-deliver");
    std::string why;
    auto store = open_sqlite_store((dir / "scores.db").string(), why);
    ASSERT_TRUE(store) << why;
    Verifier verifier(Settings{}, Limits{});
    Service service(ServiceConfig{}, verifier, *store);
    ASSERT_TRUE(service.start("127.0.0.1", 0));

    ScoreQueue queue(dir / "Plinkora.ini");
    {
        ScoreClient client("http://127.0.0.1:" + std::to_string(service.port()), queue);
        client.submit(run_post_json(testing::desktop_run()));
        // Forged: refused for good, so dropped rather than retried.
        RunPost forged = testing::desktop_run();
        forged.score *= 2;
        client.submit(run_post_json(forged));
        EXPECT_TRUE(poll_until(client, [&] { return queue.pending().empty(); }));
        EXPECT_FALSE(client.offline());
    }
    EXPECT_EQ(store->count(), 1);
    EXPECT_TRUE(ScoreQueue(dir / "Plinkora.ini").pending().empty());
    service.stop();
    std::filesystem::remove_all(dir);
}

TEST(DesktopClient, KeepsThePostWhileThereIsNoServerAndSendsItLater) {
    const auto dir = scratch("-offline");
    // A port that was free a moment ago: nothing listens there.
    int port = 0;
    {
        std::string why;
        auto store = open_sqlite_store((dir / "probe.db").string(), why);
        Verifier verifier(Settings{}, Limits{});
        Service probe(ServiceConfig{}, verifier, *store);
        ASSERT_TRUE(probe.start("127.0.0.1", 0));
        port = probe.port();
    }
    const std::string server = "http://127.0.0.1:" + std::to_string(port);
    const std::string body = run_post_json(testing::desktop_run());
    {
        ScoreQueue queue(dir / "Plinkora.ini");
        ScoreClient client(server, queue);
        client.submit(body);
        EXPECT_TRUE(poll_until(client, [&] { return client.offline(); }));
        ASSERT_EQ(queue.pending().size(), 1u);
    }
    // The next launch finds it waiting and, once the server is up, delivers it.
    std::string why;
    auto store = open_sqlite_store((dir / "scores.db").string(), why);
    ASSERT_TRUE(store) << why;
    Verifier verifier(Settings{}, Limits{});
    Service service(ServiceConfig{}, verifier, *store);
    ASSERT_TRUE(service.start("127.0.0.1", port));
    ScoreQueue queue(dir / "Plinkora.ini");
    ASSERT_EQ(queue.pending().size(), 1u);
    ScoreClient client(server, queue);
    EXPECT_TRUE(poll_until(client, [&] { return queue.pending().empty(); }));
    EXPECT_EQ(store->count(), 1);
    service.stop();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plk::server
