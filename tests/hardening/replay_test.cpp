// Committed replays: the same script gives the same trace, frame for frame, on every build.
// Each tests/replays/NAME.txt has a NAME.digest beside it: FNV-1a 64 of the trace (with entities
// and draws), cumulative over its lines, at a few frames, and a short hash of every frame's
// line so that a mismatch names the first frame that differs.
//
// When gameplay changes on purpose, regenerate the digests with tests/replays/regenerate.sh.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "app/trace.hpp"
#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

// Plays scripted games, turns every frame into a line of trace text and compares hashes of those
// lines with the digest file beside each script. The digest also sets how many frames to play, so
// it is parsed before the replay runs. The writer and the reader of that file share one text form
// and must change together. The raw lines are kept next to the hashes, both for reporting a
// mismatch and for checking what the session replay reaches. A test that is disabled by default
// rewrites the digests through the same run and the same writer.
const fs::path replay_dir = fs::path(PLINKORA_TESTS_DIR) / "replays";
constexpr std::uint64_t checkpoint_every = 1000;
constexpr std::size_t hashes_per_line = 10;

// Takes the hash so far and returns it extended, so feeding lines one by one gives the same result
// as hashing them joined together. Pass fnv_basis to start afresh.
std::uint64_t fnv1a(std::uint64_t h, std::string_view bytes) {
    for (const char c : bytes) {
        // Without the cast, a byte such as 0xC3 would be negative where char is signed and would
        // flip the upper bits too, so the digests would differ between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}
constexpr std::uint64_t fnv_basis = 0xcbf29ce484222325ull;

// Pads with zeros on the left: 0x1f with 8 digits gives 0000001f. The value must fit in the digits
// asked for, since a longer one would lose its low end, and digits may be at most 16, the room in
// the buffer.
std::string hex(std::uint64_t v, int digits) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return std::string(buf, static_cast<std::size_t>(digits));
}

// Frames count from zero, so entry i of lines belongs to frame i. After a successful parse, lines
// holds exactly as many entries as frames says.
struct Digests {
    std::uint64_t frames = 0;
    std::map<std::uint64_t, std::string> checkpoints;  // frame -> cumulative digest
    std::vector<std::string> lines;                    // per frame, 8 hex digits
};

struct Replay {
    Digests digests;
    std::vector<std::string> trace;  // kept for the report of a mismatch
};

Replay run_replay(const fs::path& script_file, std::uint64_t frames) {
    Replay out;
    SimConfig config;
    std::string error;
    const bool parsed = parse_script(slurp(script_file), config.script, error);
    // A fatal assertion needs a function returning void, so the failure is recorded here and the
    // early return hands back an empty result.
    EXPECT_TRUE(parsed) << script_file << ": " << error;
    if (!parsed) return out;
    Simulation sim(std::move(config));
    std::uint64_t h = fnv_basis;
    for (std::uint64_t f = 0; f < frames; ++f) {
        sim.step();
        // The trace is taken after the step, so the line shows the state the frame ended in. The
        // newline is part of the hashed text.
        const std::string line = trace_line(sim, {.entities = true, .draws = true}) + "\n";
        h = fnv1a(h, line);
        // Each line is hashed from the basis again, independent of the frames before it, so one
        // odd frame does not spoil the hashes after it. The shift leaves 32 bits, which fill 8
        // digits.
        out.digests.lines.push_back(hex(fnv1a(fnv_basis, line) >> 32, 8));
        // Checkpoints are stored under the zero-based frame: 2500 frames give 999, 1999 and 2499.
        // The last frame gets one whatever the length, so a short replay has a cumulative digest
        // too.
        if ((f + 1) % checkpoint_every == 0 || f + 1 == frames) out.digests.checkpoints[f] = hex(h, 16);
        out.trace.push_back(line);
    }
    out.digests.frames = frames;
    return out;
}

std::string format(const Digests& d, const std::string& name) {
    std::string out = "# FNV-1a 64 of the trace of " + name +
                      " (entities and draws), cumulative, after the frames named;\n"
                      "# then the top half of each frame's own line hash. Regenerate with "
                      "tests/replays/regenerate.sh.\nframes " + std::to_string(d.frames) + "\n";
    for (const auto& [f, h] : d.checkpoints) out += "at " + std::to_string(f) + " " + h + "\n";
    // Each row starts with the index of its first hash: 25 frames give rows at 0, 10 and 20, the
    // last with five hashes.
    for (std::size_t i = 0; i < d.lines.size(); i += hashes_per_line) {
        out += "lines " + std::to_string(i);
        for (std::size_t k = i; k < std::min(d.lines.size(), i + hashes_per_line); ++k) out += " " + d.lines[k];
        out += "\n";
    }
    return out;
}

// Adds to what d already holds, so pass a fresh one. On false it may be partly filled.
bool parse(const std::string& text, Digests& d) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "frames") {
            words >> d.frames;
        } else if (what == "at") {
            std::uint64_t f = 0;
            std::string h;
            words >> f >> h;
            d.checkpoints[f] = h;
        } else if (what == "lines") {
            std::size_t first = 0;
            words >> first;
            // The index must equal the number of hashes read so far, so a lost, repeated or
            // swapped row is refused: after ten hashes the next row has to say 10.
            if (first != d.lines.size()) return false;
            for (std::string h; words >> h;) d.lines.push_back(h);
        } else {
            return false;
        }
    }
    // Also refuses empty text, which leaves frames at zero, and a file cut off after a complete
    // row.
    return d.frames > 0 && d.lines.size() == d.frames;
}

std::vector<fs::path> replay_scripts() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(replay_dir))
        if (e.path().extension() == ".txt") out.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes runs and their reports come out alike
    // everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Replays, TracesMatchTheirCommittedDigests) {
    const auto scripts = replay_scripts();
    ASSERT_FALSE(scripts.empty()) << replay_dir;
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        fs::path digest_file = script;
        digest_file.replace_extension(".digest");
        Digests expected;
        ASSERT_TRUE(parse(slurp(digest_file), expected)) << "unreadable " << digest_file;
        const Replay got = run_replay(script, expected.frames);
        if (got.digests.checkpoints == expected.checkpoints && got.digests.lines == expected.lines) continue;
        // When the short hashes all agree and only a checkpoint differs, this ends at the frame
        // count and the report prints (none) for the line.
        std::size_t first = 0;
        while (first < expected.lines.size() && got.digests.lines[first] == expected.lines[first]) ++first;
        std::string report;
        for (const auto& [f, h] : expected.checkpoints)
            report += "  frame " + std::to_string(f) + ": expected " + h + ", got " + got.digests.checkpoints.at(f) +
                      (got.digests.checkpoints.at(f) == h ? "\n" : "  DIFFERS\n");
        // Not fatal, so the remaining scripts are still compared.
        ADD_FAILURE() << "the trace first differs at frame " << first << "; that frame's line now reads\n"
                      << (first < got.trace.size() ? got.trace[first].substr(0, 4000) : std::string("(none)"))
                      << "\ncheckpoints:\n"
                      << report
                      << "If gameplay changed on purpose, run tests/replays/regenerate.sh and commit the digests.";
    }
}

// The replays are worth their digests only while they still reach what they were written for.
TEST(Replays, TheSessionReplayStillVisitsEveryPartOfTheGame) {
    const fs::path script = replay_dir / "session.txt";
    Digests d;
    ASSERT_TRUE(parse(slurp(replay_dir / "session.digest"), d));
    const Replay r = run_replay(script, d.frames);
    std::set<std::string> seen;
    int saves = 0, dialogs = 0;
    // These searches rely on the exact spelling of the trace, with no space after a colon; a
    // change to its layout has to be followed here.
    for (const std::string& line : r.trace) {
        for (const std::string scene : {"room4", "room5", "hiscore_room", "tutorial_room"})
            if (line.find(std::string("\"scene\":\"").append(scene).append("\"")) != std::string::npos)
                seen.insert(scene);
        // The quotes and the colon keep a longer name from counting: "explosion_bomb" does not
        // pass for "bomb".
        for (const std::string kind : {"sys_pause", "game_over", "restart", "bomb", "life_bubble", "pop_burst"})
            if (line.find(std::string("\"").append(kind).append("\":")) != std::string::npos) seen.insert(kind);
        // One line can hold several saves, so every occurrence counts, whereas a line adds at most
        // one to dialogs.
        for (std::size_t at = line.find("{\"op\":\"save\"}"); at != std::string::npos;
             at = line.find("{\"op\":\"save\"}", at + 1))
            ++saves;
        if (line.find("{\"op\":\"dialog\"") != std::string::npos) ++dialogs;
        // The entered names on the high-score screen (the table's font draws them as texts).
        if (line.find("\"scene\":\"hiscore_room\"") != std::string::npos &&
            (line.find("\"text\":\"Replay Pilot\"") != std::string::npos ||
             line.find("\"text\":\"Pilot \xC3\xA9\xF0\x9F\x8E\x88\"") != std::string::npos))
            seen.insert("entered name drawn");
    }
    const std::set<std::string> wanted = {"room4", "room5",    "hiscore_room", "tutorial_room",     "sys_pause",
                                          "game_over", "restart", "bomb",      "life_bubble", "pop_burst",
                                          "entered name drawn"};
    for (const auto& w : wanted) EXPECT_TRUE(seen.count(w)) << "the replay no longer reaches " << w;
    EXPECT_GE(dialogs, 2) << "two runs that make the list";
    EXPECT_GE(saves, 2 + 2) << "the first launch's two saves and two entries";
}

// No state outside the game instance: two games stepped in turns trace exactly as one alone.
TEST(Replays, TwoGamesSteppedInTurnsTraceAlike) {
    SimConfig a, b;
    std::string error;
    const std::string text = slurp(replay_dir / "session.txt");
    ASSERT_TRUE(parse_script(text, a.script, error)) << error;
    ASSERT_TRUE(parse_script(text, b.script, error)) << error;
    Simulation one(std::move(a)), two(std::move(b));
    // Both games step before either is traced, so anything they shared, such as a common source of
    // random numbers, would be advanced by both and could drive the lines apart.
    for (int f = 0; f < 2500; ++f) {
        one.step();
        two.step();
        const std::string l1 = trace_line(one, {.entities = true, .draws = true});
        const std::string l2 = trace_line(two, {.entities = true, .draws = true});
        ASSERT_EQ(l1, l2) << "frame " << f;
    }
}

// Not part of the test run: writes the digest files anew (tests/replays/regenerate.sh).
TEST(Replays, DISABLED_Regenerate) {
    for (const fs::path& script : replay_scripts()) {
        fs::path digest_file = script;
        digest_file.replace_extension(".digest");
        // A new replay gets the length of its last scripted frame and a little more.
        Digests old;
        std::uint64_t frames = 0;
        // A digest that parses keeps its length, so regenerating does not change how much of the
        // script is covered.
        if (parse(slurp(digest_file), old)) {
            frames = old.frames;
        } else {
            Script s;
            std::string error;
            ASSERT_TRUE(parse_script(slurp(script), s, error)) << error;
            // A script whose last frame is 1900 gets 2500 frames, and one without frames gets 600.
            frames = (s.frames.empty() ? 0 : s.frames.rbegin()->first) + 600;
        }
        const Replay r = run_replay(script, frames);
        spit(digest_file, format(r.digests, script.filename().string()));
        std::printf("wrote %s (%llu frames)\n", digest_file.string().c_str(), static_cast<unsigned long long>(frames));
    }
}

}  // namespace
}  // namespace plk::hardening
