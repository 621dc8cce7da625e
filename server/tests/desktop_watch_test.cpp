// `plinkora --watch URL/ID` against the real service: the kept run fetched and played in the
// desktop game's window to the board's score, with nothing of the player's saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <httplib.h>

#include <algorithm>

#include "server/run_archive.hpp"
#include "server/service.hpp"
#include "server/tests/launch_files.hpp"

namespace plk::server {
namespace {

namespace fs = std::filesystem;

const fs::path game_binary = fs::path(PLINKORA_SERVER_BIN).parent_path() / "plinkora";

int run(const std::string& command) {
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopWatch, PlaysAKeptRunToTheBoardsScoreAndSavesNothing) {
    if (!fs::exists(game_binary)) GTEST_SKIP() << "the game binary is not built";
    const fs::path t = fs::temp_directory_path() / ("plinkora-desktop-watch-" + std::to_string(getpid()));
    fs::remove_all(t);
    fs::create_directories(t);
    std::string why;
    auto store = open_sqlite_store((t / "scores.db").string(), why);
    ASSERT_TRUE(store) << why;
    Verifier verifier{Settings{}, Limits{}};
    Service service(ServiceConfig{}, verifier, *store);
    ASSERT_TRUE(service.start("127.0.0.1", 0));
    const std::string server = "http://127.0.0.1:" + std::to_string(service.port());

    const RunPost& made = testing::shared_table_run();
    httplib::Client client("127.0.0.1", service.port());
    client.set_read_timeout(30, 0);
    const auto posted = client.Post("/api/runs", run_post_json(made), "application/json");
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 201) << posted->body;
    const auto top = store->top("desktop", 10);
    ASSERT_EQ(top.size(), 1u);
    ASSERT_EQ(top[0].watch_id.size(), 32u);

    // A window nobody sees (SDL's offscreen driver, asked for by name) and no sound device; a
    // save area of its own that must stay empty. Under the sanitizers the system's SDL, GL and
    // fontconfig, which are not built for them, keep memory to the end: leaks are not the
    // game's to answer for there.
    const std::string env = "env HOME=" + t.string() + " XDG_DATA_HOME=" + (t / "data").string() +
                            " SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 ";
    const std::string watch = env + game_binary.string() + " --watch " + server + "/" + top[0].watch_id +
                              " --frames " + std::to_string(made.frames);
    ASSERT_EQ(run(watch + " > " + (t / "out").string() + " 2> " + (t / "err").string()), 0) << slurp(t / "err");
    const std::string said = slurp(t / "out");
    const std::string score = std::to_string(made.score);
    EXPECT_NE(said.find("the run of ALICE ended with " + score + " points; the board has " + score), std::string::npos)
        << said;
    EXPECT_EQ(said.find("DIFFER"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(t / "data")) << "the player's save area was touched";

    // A board whose entry claims more than its run makes: the watch says so plainly.
    RunPost other = made;
    other.name = "ALICE2";
    const std::string text = run_post_json(other);
    ASSERT_EQ(store->add({"forged", "desktop", "ALICE", made.score + 5, verifier.build(), made.frames,
                          watch_id_of(text), text}),
              AddResult::stored);
    ASSERT_EQ(run(env + game_binary.string() + " --watch " + server + "/api/runs/" + watch_id_of(text) + " --frames " +
                  std::to_string(made.frames) + " > " + (t / "out").string()),
              0);
    EXPECT_NE(slurp(t / "out").find("the board has " + std::to_string(made.score + 5) + ": THEY DIFFER"), std::string::npos)
        << slurp(t / "out");

    // What names no kept run is one line and status 2, before any window opens.
    for (const std::string& bad : {std::string("nonsense"), server + "/" + std::string(32, 'f'), server + "/..%2F",
                                  "ftp://127.0.0.1/" + top[0].watch_id, server + "/" + top[0].watch_id + "?x=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(env + game_binary.string() + " --watch '" + bad + "' 2> " + (t / "err").string()), 2);
        const std::string err = slurp(t / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    service.stop();
    fs::remove_all(t);
}

}  // namespace
}  // namespace plk::server
