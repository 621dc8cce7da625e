#pragma once
// Launches of the real game over one save directory, a fault-injecting file system, and a way
// to play a run through to its name entry, for the hardening suites.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "game/persistent.hpp"
#include "runtime/settings_store.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"
#include "scores/scrambler.hpp"
#include "tests/relay_file_ops.hpp"
#include "tests/scratch_files.hpp"

namespace plk::hardening {

namespace fs = std::filesystem;
using Table = std::array<std::array<std::string, 2>, 10>;

using test::file_keys;
using test::SaveDirTest;
using test::slurp;
using test::spit;

inline std::string cell_default(std::size_t row, std::size_t column) {
    return std::string(column == 0 ? default_hs_name : default_hs_scores[row]);
}

inline Table default_table() {
    Table t;
    for (std::size_t r = 0; r < 10; ++r) t[r] = {cell_default(r, 0), cell_default(r, 1)};
    return t;
}

// A table that shares no cell with the default one, in descending order; a run of 40 points
// makes the list.
inline Table custom_table(std::string_view tag = "P") {
    Table t;
    for (std::size_t r = 0; r < 10; ++r)
        t[r] = {std::string(tag) + "layer" + std::to_string(r), std::to_string(99 - 10 * static_cast<int>(r))};
    return t;
}

inline std::string describe(const Table& t) {
    std::string out;
    for (const auto& row : t) out += "[" + row[0] + " " + row[1] + "]";
    return out;
}

// Every step of a save goes through here; `fail_at` counts steps from 1 across all of them.
class FaultyOps final : public test::RelayFileOps {
public:
    enum class Mode { none, once, forever };
    Mode mode = Mode::none;
    int fail_at = 0;
    int steps = 0;
    std::vector<std::string> log;  // "open", "write", ... with "!" for a failed step

    // Reads, the save lock and moving aside are not save steps: they pass through.
    bool create_temp(const fs::path& target, fs::path& temp, int& h) override {
        return step("open", [&] { return real().create_temp(target, temp, h); });
    }
    bool write(int h, std::string_view bytes) override {
        // A failed write leaves half of its bytes behind, as a full disk would.
        if (failing_next()) real().write(h, bytes.substr(0, bytes.size() / 2));
        return step("write", [&] { return real().write(h, bytes); });
    }
    bool sync(int h) override { return step("sync", [&] { return real().sync(h); }); }
    bool close(int h) override {
        // A close that fails still gives the descriptor back, as close(2) does.
        if (failing_next()) real().close(h);
        return step("close", [&] { return real().close(h); });
    }
    bool rename(const fs::path& a, const fs::path& b) override {
        return step("rename", [&] { return real().rename(a, b); });
    }
    bool sync_dir(const fs::path& d) override { return step("sync_dir", [&] { return real().sync_dir(d); }); }
    // Clean-up is not a save step; once the file system failed for good it does nothing either.
    void remove(const fs::path& p) override {
        log.push_back("remove");
        if (!(mode == Mode::forever && steps >= fail_at)) real().remove(p);
    }

private:
    bool failing(int n) const {
        return (mode == Mode::once && n == fail_at) || (mode == Mode::forever && n >= fail_at && fail_at > 0);
    }
    bool failing_next() const { return failing(steps + 1); }
    template <class F>
    bool step(const char* name, F&& f) {
        ++steps;
        if (failing(steps)) {
            log.push_back(std::string(name) + "!");
            return false;
        }
        log.push_back(name);
        return f();
    }
};

inline const Table& table_of(Simulation& s) { return s.game().st.g_HighScoreTable; }

inline int save_events(const Simulation& s) {
    int n = 0;
    for (const auto& e : s.events()) n += e == "{\"op\":\"save\"}";
    return n;
}

// A launch over `dir`; `ops` takes every file-system step from the boot on. The boot frame
// (which initialises the settings) has run when this returns.
inline std::unique_ptr<Simulation> boot(const fs::path& dir, FileOps* ops = nullptr, Os os = Os::linux) {
    SimConfig config;
    config.save_dir = dir;
    config.os = os;
    auto sim = std::make_unique<Simulation>(std::move(config));
    sim->game().st.file_ops = ops;
    sim->step();
    return sim;
}

// Writes `t` as the stored table of `dir` through the game's own save.
inline void store_table(const fs::path& dir, const Table& t) {
    auto sim = boot(dir);
    sim->game().st.g_HighScoreTable = t;
    SaveHighScore(sim->game());
}

inline bool is_field_bubble(Kind k) {
    return k == Kind::bubble || k == Kind::orange_bubble || k == Kind::blue_bubble || k == Kind::yellow_bubble ||
           k == Kind::green_bubble;
}

// Presses pointer 0 on the first active entity of `kind` and lets go in the next frame.
inline bool press_on(Simulation& s, Kind kind) {
    Entity* e = s.game().first(kind);
    if (e == nullptr) return false;
    s.press(e->x, e->y);
    s.step();
    s.release();
    s.step();
    return true;
}

// From anywhere before a run, by whichever way to a new run the screen offers (the play button
// on the title, restart on the game-over panel, back from the other screens; a button takes
// presses once it popped in), to the first frame of the run. False, with a failure recorded,
// when the flow does not get there.
inline bool start_run(Simulation& s) {
    Game& g = s.game();
    for (int frame = 0; frame < 6000; ++frame) {
        if (frame % 10 == 0) {
            for (const Kind k : {Kind::play_button, Kind::restart, Kind::back_button}) {
                Entity* e = g.first(k);
                if (e != nullptr && !e->scale_animation() && !g.exists(Kind::HighScore)) {
                    press_on(s, k);
                    break;
                }
            }
        }
        s.step();
        if (g.per().start == 1) return true;
    }
    ADD_FAILURE() << "no run started (frame " << g.frame() << ", scene " << g.scene_name() << ")";
    return false;
}

// A run in which bubbles are tapped until the score reaches `score`, then no more taps until
// the run ends and the name dialog is open.
inline bool play_to_name_dialog(Simulation& s, std::int64_t score) {
    Game& g = s.game();
    const int dialogs = s.services().last_dialog();
    auto fail = [&](const char* where) {
        ADD_FAILURE() << "the run did not reach " << where << " (frame " << g.frame() << ", scene "
                      << g.scene_name() << ")";
        return false;
    };
    if (!start_run(s)) return false;
    // Taps on up to ten growing bubbles a frame, with all ten pointers, every other frame.
    for (int frame = 0; g.st.score < score && frame < 4000; ++frame) {
        int pointer = 0;
        if (frame % 2 == 0) {
            for (Entity* e : g.all())
                if (pointer < pointer_count && e->active() && is_field_bubble(e->kind()) && e->xscale > 0.5)
                    s.press(e->x, e->y, pointer++);
        }
        s.step();
        for (int p = 0; p < pointer; ++p) s.release(p);
    }
    if (g.st.score < score) return fail("its score");
    if (!s.run_until([&] { return s.services().last_dialog() != dialogs; }, 20000)) return fail("the name dialog");
    return true;
}

// Answers the open name dialog and runs until the entry is made.
inline bool answer_name(Simulation& s, bool ok, const std::string& name) {
    s.answer_dialog(ok, name);
    s.step();
    return s.run_until([&] { return s.game().st.g_HighScoreShowInsert != HighScoreMode::new_entry; }, 100);
}

// Runs `f` in a child process and returns what it printed, or nothing when the child crashed or
// was still running after `timeout` (then it is killed). Bounds the time of a read of hostile
// input without timing anything.
inline std::optional<std::string> in_child(const std::function<std::string()>& f,
                                           std::chrono::seconds timeout = std::chrono::seconds(120)) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = f();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// A table as one line per cell, for passing through in_child.
inline std::string serialise(const Table& t) {
    std::string out;
    for (const auto& row : t)
        for (const auto& cell : row) out += encode_value(cell) + "\n";
    return out;
}

inline Table deserialise(const std::string& text) {
    Table t;
    std::size_t at = 0;
    for (auto& row : t)
        for (auto& cell : row) {
            const std::size_t end = text.find('\n', at);
            if (end == std::string::npos) return {};
            decode_value(std::string_view(text).substr(at, end - at), cell);
            at = end + 1;
        }
    return t;
}

}  // namespace plk::hardening
