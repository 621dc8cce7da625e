// The desktop game with a score server: a bad address refused at the start, nothing the HTTP
// layer throws ending the game, and SIGTERM or SIGINT ending it at any moment of a launch,
// hostile queue and all, with the settings file saved or as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/score_service.hpp"
#include "runtime/sdl/score_client.hpp"
#include "runtime/settings_store.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

using test::ScratchDir;
using test::slurp;
using test::spit;

const fs::path game_binary = fs::path(PLINKORA_SIM).parent_path() / "plinkora";

// The game on SDL's window-less driver (asked for by name, so the game takes it), over a save
// area of its own. Its standard error goes to `err`.
pid_t start_game(const fs::path& home, const std::vector<std::string>& args, const fs::path& err) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* out = std::freopen(err.c_str(), "w", stderr);
    (void)out;
    std::vector<char*> argv{const_cast<char*>(game_binary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(game_binary.c_str(), argv.data());
    ::_exit(127);
}

// The exit status, or -1 when it had not ended after `limit` (then it is killed).
int wait_for(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// The [hscore] section's lines as they stand in the file.
std::string table_of(const std::string& text) {
    const std::size_t from = text.find("[hscore]\n");
    if (from == std::string::npos) return {};
    const std::size_t to = text.find("\n[", from + 1);
    return text.substr(from, to == std::string::npos ? std::string::npos : to + 1 - from);
}

class ScoreServerGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(game_binary)) GTEST_SKIP() << "the game binary is not built";
        fs::create_directories(save_dir);
    }
    ScratchDir t;
    const fs::path home = t.path();
    const fs::path save_dir = home / "data" / "Plinkora" / "Plinkora";
    const fs::path file = save_dir / "Plinkora.ini";
    const fs::path err = home / "err";
};

TEST_F(ScoreServerGame, ABadAddressIsRefusedWithOneLine) {
    for (const char* address : {"ftp://127.0.0.1:9", "127.0.0.1:8787", "http://", "http://h:99999", "http://u@h:1",
                                "http://h/other/path", "gopher://h"}) {
        SCOPED_TRACE(address);
        const pid_t game = start_game(home, {"--score-server", address, "--frames", "5"}, err);
        EXPECT_EQ(wait_for(game, std::chrono::seconds(30)), 2);
        const auto said = lines_of(slurp(err));
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("--score-server"), std::string::npos) << said[0];
    }
}

// SIGTERM and SIGINT at moments all through a launch, from its first instant: the game ends as
// on closing its window, within a few seconds, even over a queue tampered with so that it used
// to read for minutes, and the stored table is whole and as it was.
TEST_F(ScoreServerGame, ASignalAtAnyMomentEndsTheGameAndLeavesTheFileWhole) {
    std::string tampered = "[score_queue]\ncount=8\n";
    for (int i = 0; i < 8; ++i) tampered += "post" + std::to_string(i) + ".pieces=2147483647\n";
    for (const int sig : {SIGTERM, SIGINT}) {
        for (const int after_ms : {0, 20, 60, 150, 400, 1000}) {
            SCOPED_TRACE(testing::Message() << "signal " << sig << " after " << after_ms << " ms");
            fs::remove_all(save_dir);
            fs::create_directories(save_dir);
            // A table the game stored, which a launch only reads.
            ASSERT_EQ(std::system((std::string(PLINKORA_SIM) + " --frames 3 --save-dir " + save_dir.string()).c_str()), 0);
            const std::string table = table_of(slurp(file));
            ASSERT_NE(table, "");
            spit(file, slurp(file) + tampered);
            // Unpaced, for far longer than the case waits: only the signal ends it.
            const pid_t game =
                start_game(home, {"--score-server", "http://127.0.0.1:9", "--frames", "100000000"}, err);
            std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
            ::kill(game, sig);
            const int status = wait_for(game, std::chrono::seconds(15));
            EXPECT_NE(status, -1) << "still running";
            EXPECT_TRUE(status == 0 || status == 128 + sig) << status;
            EXPECT_EQ(SettingsFile(file).read_status(), ReadStatus::ok);
            EXPECT_EQ(table_of(slurp(file)), table);
        }
    }
}

// Whatever the HTTP layer throws on the worker's thread (here its refusal of an address that
// the game's own start would have refused) is a post without an answer, not the game's end.
TEST(ScoreClientThread, AnExceptionOfTheHttpLayerIsAPostWithoutAnAnswer) {
    ScratchDir t;
    ScoreQueue queue(t.path() / "Plinkora.ini");
    ScoreClient client("ftp://127.0.0.1:9", queue);
    client.submit("{\"run\":1}");
    for (int i = 0; i < 500 && !client.offline(); ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(client.offline());
    EXPECT_EQ(queue.pending().size(), 1u) << "kept for a later try";
}

}  // namespace
}  // namespace plk
