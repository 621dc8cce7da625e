// A desktop session recorded through the real loop code replays in the simulator frame for
// frame; and the game binary itself replays and re-records a script, takes its arguments
// strictly, and says so when there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "game/game.hpp"
#include "runtime/headless/recording_audio.hpp"
#include "runtime/headless/recording_canvas.hpp"
#include "runtime/platform/script.hpp"
#include "runtime/sdl/event_translator.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/session.hpp"
#include "tests/desktop/sdl_events.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

namespace fs = std::filesystem;

using test::ScratchDir;
using test::finger;
using test::mouse;
using test::slurp;

// Splits text into lines and drops blank ones and those starting with '#'. A script with comments
// can so be compared with a recording that has none, and a message count ignores blank lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

// The number after `"key":` in a JSON line.
long long field(const std::string& line, const std::string& key) {
    // The opening quote in the pattern keeps a key from matching the tail of a longer one. For
    // "score" the pattern has 5 + 3 characters, so the number starts 8 past the match, and stoll
    // stops at the first character that is not a digit.
    const auto at = line.find("\"" + key + "\":");
    // A missing key gives an unlikely number, so the caller's comparison fails with its frame
    // number instead of throwing out of the test.
    if (at == std::string::npos) return -999999;
    return std::stoll(line.substr(at + key.size() + 3));
}

// Runs the command through the shell, which the redirections and the "cd" in the callers need. A
// command that did not exit normally gives -1, which matches none of the exit codes expected here.
int run(const std::string& command) {
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

const fs::path sim = PLINKORA_SIM;
// The game is looked for beside the simulator, so both must be built into the same directory.
const fs::path game_binary = sim.parent_path() / "plinkora";

// Plays a session in this process while recording it, then gives the recording to the simulator as
// a separate process and compares score and health after each frame.
TEST(RecordReplay, LiveSessionReplaysInTheSimulatorFrameForFrame) {
    ScratchDir t;
    fs::create_directories(t.path() / "save");
    RecordingCanvas canvas;
    RecordingAudio audio;
    SdlServices services(Settings{}.game_id, t.path() / "save");
    const std::uint64_t seed = 20261223;
    const std::unique_ptr<Game> launched = launch_game(Platform{canvas, audio, services}, seed, Settings{});
    Game& game = *launched;
    std::ostringstream record;
    Session session(game, services, seed, &record);
    EventTranslator input;
    // A 600 x 800 window: the field sits between 60-pixel bars.
    input.set_geometry(600, 800, 600, 800);

    struct State {
        long long score, health;
    };
    // Entry f is the state after frame f, to be held against line f of the simulator's trace.
    std::vector<State> live;
    const int frames = 1500;
    std::vector<InputEvent> events;
    // One SDL event can become several input events or none. The shared buffer is emptied first so
    // that nothing from an earlier event is queued twice.
    auto feed = [&](const SDL_Event& e) {
        events.clear();
        input.translate(e, events);
        for (const InputEvent& ev : events) session.add(ev);
    };
    for (int f = 0; f < frames; ++f) {
        // The play button, then taps with the mouse and two fingers all over the field.
        if (f == 200 || f == 205) feed(mouse(SDL_MOUSEBUTTONDOWN, 60 + 240, 470));
        if (f == 202 || f == 207) feed(mouse(SDL_MOUSEBUTTONUP, 60 + 240, 470));
        // The first taps come at frame 364, where k is 91: the mouse goes to field x 40 + 8827 %
        // 400 = 67 and y 120 + 5551 % 640 = 551. The multipliers scatter the taps but keep them
        // the same in every run.
        if (f > 360 && f % 4 == 0) {
            const int k = f / 4;
            feed(mouse(SDL_MOUSEBUTTONDOWN, 60 + 40 + (k * 97) % 400, 120 + (k * 61) % 640));
            // Finger positions are fractions of the window. This finger has a new id for each tap,
            // while finger 7 comes back with the same id every time.
            feed(finger(SDL_FINGERDOWN, 900 + k, ((k * 37) % 100) / 100.0f, ((k * 53) % 100) / 100.0f));
            feed(finger(SDL_FINGERDOWN, 7, 0.3f + (k % 5) * 0.1f, 0.2f + (k % 7) * 0.1f));
        }
        // Two frames later f / 4 is still the same k, so the finger lifted is the one that went
        // down: frames 364 and 366 both give 91.
        if (f > 360 && f % 4 == 2) {
            const int k = f / 4;
            feed(mouse(SDL_MOUSEBUTTONUP, 0, 0));
            feed(finger(SDL_FINGERUP, 900 + k, 0, 0));
            feed(finger(SDL_FINGERUP, 7, 0, 0));
        }
        // 701 % 4 is 1, so no tap falls in this frame and a "701 press" in the recording could
        // only come from here.
        if (f == 701) feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 400));  // on the bar: presses nothing
        // Input is fed before the step, so it belongs to frame f, and the state is read after it.
        session.step();
        live.push_back({game.st.score, game.st.health});
    }

    const std::string script = record.str();
    EXPECT_EQ(script.rfind("seed 20261223\n", 0), 0u) << "the seed comes first";
    Script parsed;
    std::string error;
    ASSERT_TRUE(parse_script(script, parsed, error)) << error;
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the simulator opens it.
    std::ofstream(t.path() / "session.txt") << script;
    ASSERT_EQ(run(sim.string() + " --frames " + std::to_string(frames) + " --input " + (t.path() / "session.txt").string() +
                  " --trace " + (t.path() / "trace.jsonl").string()),
              0);
    const auto trace = lines(slurp(t.path() / "trace.jsonl"));
    // One trace line per frame; this also keeps the indexing below in range.
    ASSERT_EQ(trace.size(), static_cast<std::size_t>(frames));
    long long best = 0;
    for (int f = 0; f < frames; ++f) {
        // Stops at the first frame that differs, since later differences would mostly follow from
        // it.
        ASSERT_EQ(field(trace[static_cast<std::size_t>(f)], "score"), live[static_cast<std::size_t>(f)].score) << "frame " << f;
        ASSERT_EQ(field(trace[static_cast<std::size_t>(f)], "health"), live[static_cast<std::size_t>(f)].health) << "frame " << f;
        best = std::max(best, live[static_cast<std::size_t>(f)].score);
    }
    // Without this, two sessions that never got past the play button would agree on zero all the
    // way and pass.
    EXPECT_GT(best, 0) << "the session should have popped something";
    // Pointers other than 0 were used, and nothing was pressed from the bar.
    EXPECT_NE(script.find("press", 0), std::string::npos);
    EXPECT_NE(script.find(" 1\n"), std::string::npos);
    EXPECT_EQ(script.find("701 press"), std::string::npos);
}

struct Binary : ::testing::Test {
    ScratchDir t;
    void SetUp() override {
        if (!fs::exists(game_binary)) GTEST_SKIP() << "the game binary is not built";
    }
    // Ends in a space, so a caller can append more assignments or the program itself.
    std::string env() const {
        // A fresh save area, and no sound device needed.
        return "env HOME=" + t.path().string() + " XDG_DATA_HOME=" + (t.path() / "data").string() + " SDL_AUDIODRIVER=dummy ";
    }
};

TEST_F(Binary, ArgumentsAndNoDisplay) {
    EXPECT_EQ(run(game_binary.string() + " --help > /dev/null"), 0);
    EXPECT_EQ(run(game_binary.string() + " --version > " + (t.path() / "v").string()), 0);
    EXPECT_EQ(slurp(t.path() / "v"), std::string("plinkora ") + PLINKORA_VERSION + "\n");
    // The shell splits each entry into an option and its value. /dev/zero has no end, so a reader
    // that waited for one would hang here.
    for (const char* bad : {"--frames", "--frames 12x", "--frames -1", "--replay", "--bogus", "--record",
                            "--replay /", "--replay /dev/zero"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(game_binary.string() + " " + bad + " 2> " + (t.path() / "err").string()), 2);
        EXPECT_EQ(lines(slurp(t.path() / "err")).size(), 1u);
    }
    std::ofstream(t.path() / "broken.txt") << "seed 3\n10 press 1 2 3 4\n";
    EXPECT_EQ(run(game_binary.string() + " --replay " + (t.path() / "broken.txt").string() + " 2> " + (t.path() / "err").string()), 2);
    EXPECT_NE(slurp(t.path() / "err").find("line 2"), std::string::npos);

    // The outer env removes the display variables and the inner one adds the scratch paths. No
    // display gives exit code 1, whereas bad arguments give 2.
    EXPECT_EQ(run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env() + game_binary.string() +
                  " --frames 5 2> " + (t.path() / "err").string()),
              1);
    EXPECT_NE(slurp(t.path() / "err").find("plinkora: no display"), std::string::npos);
}

// Without a per-user save area the game plays on, says so once, and writes nothing, least of all
// into the directory it was started from; an empty XDG_DATA_HOME means the default one.
TEST_F(Binary, WithoutASaveAreaItPlaysWithoutSavingAndWritesNowhereElse) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (./test runs this under Xvfb)";
    const fs::path here = t.path() / "here", home = t.path() / "home";
    fs::create_directories(here);
    fs::create_directories(home);
    std::ofstream(t.path() / "a-file") << "x";
    struct Case {
        std::string env;
        bool saves;
    };
    // The fourth case points XDG_DATA_HOME at a regular file, under which no directory can be
    // made.
    const Case cases[] = {
        {"-u HOME -u XDG_DATA_HOME", false},
        {"-u HOME XDG_DATA_HOME=", false},
        {"HOME=relative XDG_DATA_HOME=also-relative", false},
        {"HOME=" + home.string() + " XDG_DATA_HOME=" + (t.path() / "a-file").string(), false},
        {"HOME=" + home.string() + " XDG_DATA_HOME=", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // Starting in the empty directory makes a save to a relative path show up there. The error
        // file lies outside it, so it does not upset the emptiness check.
        const std::string cmd = "cd " + here.string() + " && env " + c.env + " SDL_AUDIODRIVER=dummy " +
                                game_binary.string() + " --frames 30 2> " + (t.path() / "err").string();
        ASSERT_EQ(run(cmd), 0);
        EXPECT_TRUE(fs::is_empty(here));
        const auto said = lines(slurp(t.path() / "err"));
        if (c.saves) {
            EXPECT_TRUE(fs::exists(home / ".local/share/Plinkora/Plinkora/Plinkora.ini"));
            // The message is evaluated only when the check fails, and then there is a first line
            // to show.
            EXPECT_TRUE(said.empty()) << said.front();
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("playing without saving"), std::string::npos) << said[0];
        }
    }
}

TEST_F(Binary, ReplaysAScriptInItsWindowAndRecordsTheSameInput) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (./test runs this under Xvfb)";
    const std::string script =
        "seed 77\n"
        "# the splash, the play button, then taps\n"
        "200 press 240 470\n202 release\n"
        "400 press 120 300\n400 press 300 500 3\n402 release\n402 release 3\n"
        "450 key escape\n460 focus lost\n461 focus gained\n"
        "500 press 240 400\n501 move 250 410\n502 release\n";
    std::ofstream(t.path() / "in.txt") << script;
    const std::string cmd = env() + game_binary.string() + " --frames 600 --replay " + (t.path() / "in.txt").string() +
                            " --record " + (t.path() / "out.txt").string();
    ASSERT_EQ(run(cmd), 0);
    // The recording holds the replayed input, stamped to the same frames.
    EXPECT_EQ(lines(slurp(t.path() / "out.txt")), lines(script));
    // And the simulator makes the same trace from either.
    ASSERT_EQ(run(sim.string() + " --frames 600 --input " + (t.path() / "in.txt").string() + " --trace " + (t.path() / "a").string()), 0);
    ASSERT_EQ(run(sim.string() + " --frames 600 --input " + (t.path() / "out.txt").string() + " --trace " + (t.path() / "b").string()), 0);
    EXPECT_EQ(slurp(t.path() / "a"), slurp(t.path() / "b"));
}

// Without its own face the game says so in one line: it draws with another face of the
// system's when there is one, and otherwise exits instead of showing a game without text.
TEST_F(Binary, AMissingFaceIsOneClearLine) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (./test runs this under Xvfb)";
    const fs::path err = t.path() / "err";
    const std::string missing = (t.path() / "gone.ttf").string();
    ASSERT_EQ(run(env() + "PLINKORA_FONT=" + missing + " " + game_binary.string() + " --frames 2 2> " + err.string()), 0);
    std::vector<std::string> said = lines(slurp(err));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("plinkora: warning: the game's font " + missing, 0), 0u) << said[0];
    EXPECT_NE(said[0].find(" instead"), std::string::npos) << said[0];

    // A font configuration that knows no face at all.
    std::ofstream(t.path() / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // An empty font configuration leaves no face to fall back on, so the same missing font now
    // ends the game with 1.
    ASSERT_EQ(run(env() + "PLINKORA_FONT=" + missing + " FONTCONFIG_FILE=" + (t.path() / "fonts.conf").string() + " " +
                  game_binary.string() + " --frames 2 2> " + err.string()),
              1);
    said = lines(slurp(err));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("no other face"), std::string::npos) << said[0];
}

}  // namespace
}  // namespace plk
