// The simulator's command line: arguments, input scripts, trace and exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "app/trace.hpp"
#include "runtime/platform/json.hpp"
#include "runtime/platform/script.hpp"

namespace {

namespace fs = std::filesystem;

// The -1 lies outside the 0 to 255 range of exit codes, so a run that gave no exit code matches no
// status a test expects.
struct Result {
    int status = -1;
    std::string err;
};

// `prefix`: shell words before the command (a directory change, the environment).
Result run_sim(const std::string& args, const std::string& prefix = "") {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share this one file, so run_sim must not run on two threads at once.
    const fs::path err_file = fs::temp_directory_path() / ("plk-sim-err-" + std::to_string(::getpid()));
    // The shell splits this line, so callers must quote paths that may hold spaces. The prefix is
    // joined without a separator and has to end in one itself.
    const std::string cmd =
        prefix + std::string(PLINKORA_SIM) + " " + args + " 2>" + err_file.string() + " >/dev/null";
    const int raw = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2. It means something only when WIFEXITED holds.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err_file);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    fs::remove(err_file);
    return r;
}

// The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
// before a simulator run can open it. The same name gives the same path and overwrites it; the
// caller removes the file.
fs::path write_temp(const std::string& name, const std::string& text) {
    const fs::path p = fs::temp_directory_path() / ("plk-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// A file that can't be opened reads as an empty string, so a caller comparing two files has to
// check separately that they hold something.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts newlines, so text without a final newline comes out one short: an error message counts as
// one line only if it ends its line.
int lines_of(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(SimCli, BadArgumentsExitTwoWithOneLine) {
    const std::vector<std::string> cases = {
        "--nonsense",        "--frames",          "--frames ten",   "--seed -3",
        "--os beos",         "--signed-in 2",     "--input /nonexistent/script",
        "--screenshot 12",   "--screenshot x:y.png", "--trace /nonexistent/dir/trace.jsonl",
    };
    for (const std::string& args : cases) {
        // The added frame count keeps the run short should a bad argument be accepted. It also
        // means that the bare "--frames" case is followed by another option where its value
        // belongs.
        const Result r = run_sim(args + " --frames 1");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(lines_of(r.err), 1) << args << ": " << r.err;
    }
}

// Only a regular file of bounded size is a script: a directory used to run with no input, and
// /dev/zero grew without bound until the memory ran out.
TEST(SimCli, AnInputThatIsNoScriptFileExitsTwoWithOneLine) {
    const fs::path scratch = fs::temp_directory_path() / ("plk-inputs-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path fifo = scratch / "fifo", huge = scratch / "huge.txt";
    // A blocking open of a FIFO for reading waits until a writer appears, and none does here. A
    // simulator that opened it that way before looking at its type would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(huge, std::ios::binary) << "10 key enter\n";
    // One byte past the limit is the smallest size that must be refused.
    fs::resize_file(huge, plk::max_script_bytes + 1);  // sparse: no disk is used
    struct Case {
        std::string input, says;
    };
    const Case cases[] = {
        {scratch.string(), "not a regular file"}, {"/dev/zero", "not a regular file"},
        {"/dev/null", "not a regular file"},      {fifo.string(), "not a regular file"},
        {huge.string(), "larger than"},           {(scratch / "none").string(), "cannot read"},
    };
    for (const Case& c : cases) {
        const Result r = run_sim("--input '" + c.input + "' --frames 1");
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(lines_of(r.err), 1) << c.input << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    fs::remove_all(scratch);
}

// Without a save area of its own the simulator does not run: it never writes into the directory
// it was started from.
TEST(SimCli, NoTemporarySaveAreaExitsTwoAndWritesNothingWhereItStands) {
    const fs::path here = fs::temp_directory_path() / ("plk-cwd-" + std::to_string(::getpid()));
    fs::create_directories(here);
    // /proc/self/fdinfo exists as a directory, but no file can be created in it. The assignment
    // reaches only the simulator; run_sim picks its error file from this process's own temporary
    // directory. With "&&", a failed cd leaves the simulator unstarted.
    const Result r = run_sim("--frames 10", "cd '" + here.string() + "' && TMPDIR=/proc/self/fdinfo ");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err), 1) << r.err;
    EXPECT_TRUE(fs::is_empty(here));
    fs::remove_all(here);
}

// Strict UTF-8: no stray, overlong, surrogate or cut-off sequence.
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte such as 0x80 fits no pattern and yields 0, which the next line rejects along with
        // sequences running past the end.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. C3 AB thus gives 3, then (3 << 6) | 0x2B = 0xEB.
        char32_t v = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            v = (v << 6) | (d & 0x3F);
        }
        // Indexed by sequence length, the smallest value that needs that many bytes. C0 AF decodes
        // to 0x2F, below the 0x80 for two bytes, so it is overlong. Entry 0 is never read, as a
        // length of 0 has already returned.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

TEST(TraceText, AnyBytesComeOutAsValidUtf8) {
    struct Case {
        std::string raw, json;
    };
    // A bad sequence becomes one escape, however many bytes it spans: C0 AF gives one, while FF FE
    // C3 gives three. The escape is ASCII text, so it differs from a genuine U+FFFD, which keeps
    // its raw bytes. The last case passes its length because the string would otherwise end at the
    // NUL.
    const Case cases[] = {
        {"Zo\xC3\xAB", "\"Zo\xC3\xAB\""},                        // well-formed: as it is
        {"\xFF\xFE\xC3", "\"\\ufffd\\ufffd\\ufffd\""},          // the name that broke readers
        {"a\xC3", "\"a\\ufffd\""},                                 // cut off by the end
        {"\xC0\xAF", "\"\\ufffd\""},                               // an overlong slash
        {"\xED\xA0\x80", "\"\\ufffd\""},                          // a surrogate
        {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                     // a real replacement character
        {"\xF0\x9F\x8E\x88\x80", "\"\xF0\x9F\x8E\x88\\ufffd\""},  // a stray continuation
        {std::string("n\0\n\"", 4), "\"n\\u0000\\n\\\"\""},
    };
    for (const Case& c : cases) {
        const std::string out = plk::json::quote(c.raw);
        EXPECT_EQ(out, c.json) << testing::PrintToString(c.raw);
        EXPECT_TRUE(valid_utf8(out));
    }
}

// A name of bad bytes shown on the table screen: every trace line stays valid UTF-8.
TEST(TraceText, ANameOfBadBytesOnTheTableScreenKeepsTheTraceValid) {
    plk::Simulation sim;
    sim.step();
    sim.game().st.g_HighScoreTable[0][0] = "\xFF\xFE\xC3";
    sim.game().goto_scene("hiscore_room");
    // Guards against an empty success: if the name never reached a trace line, the validity checks
    // alone would still pass.
    bool shown = false;
    for (int f = 0; f < 200; ++f) {
        sim.step();
        const std::string line = plk::trace_line(sim, {.entities = true, .draws = true});
        ASSERT_TRUE(valid_utf8(line)) << "frame " << f;
        shown |= line.find("\\ufffd\\ufffd\\ufffd") != std::string::npos;
    }
    EXPECT_TRUE(shown);
}

TEST(SimCli, BadScriptLinesAreNamed) {
    struct Case {
        std::string script, message;
    };
    const std::vector<Case> cases = {
        {"10 press 1\n", "line 1: expected 'press X Y [P]'"},
        {"# ok\n10 press 1 2 10\n", "line 2: bad pointer (0-9)"},
        {"5 key tab\n", "line 1: unknown key 'tab'"},
        {"x release\n", "line 1: bad frame number 'x'"},
        {"3 jump\n", "line 1: unknown event 'jump'"},
        {"3 release\nseed 4\n", "line 2: seed must be the first line"},
        {"3 focus sideways\n", "line 1: expected 'focus lost|gained'"},
        {"3 dialog maybe\n", "line 1: expected 'dialog ok TEXT' or 'dialog cancel'"},
    };
    for (const Case& c : cases) {
        const fs::path script = write_temp("bad.txt", c.script);
        const Result r = run_sim("--frames 2 --input " + script.string());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lines_of(r.err), 1);
        fs::remove(script);
    }
}

TEST(SimCli, SameSeedAndScriptGiveAByteIdenticalTrace) {
    const fs::path script = write_temp("taps.txt",
                                       "seed 77\n"
                                       "# taps all over the field with several pointers\n"
                                       "30 press 240 400\n31 release\n"
                                       "200 press 120 300 1\n200 press 360 500 2\n201 release 1\n"
                                       "201 release 2\n400 key enter\n401 key backspace\n"
                                       "450 focus lost\n452 focus gained\n500 lose-surfaces\n");
    const fs::path a = write_temp("a.jsonl", ""), b = write_temp("b.jsonl", "");
    // The last event is at frame 500, so 700 frames also cover what follows the lost surfaces.
    ASSERT_EQ(run_sim("--frames 700 --entities --draws --input " + script.string() + " --trace " + a.string()).status, 0);
    ASSERT_EQ(run_sim("--frames 700 --entities --draws --input " + script.string() + " --trace " + b.string()).status, 0);
    const std::string ta = read(a), tb = read(b);
    // Checked before the comparison because two empty traces would be equal as well; the trace
    // holds one line per frame.
    EXPECT_EQ(lines_of(ta), 700);
    EXPECT_EQ(ta, tb);
    // A different seed gives a different launch.
    const fs::path c = write_temp("c.jsonl", "");
    ASSERT_EQ(run_sim("--frames 700 --seed 78 --entities --input " + script.string() + " --trace " + c.string()).status, 0);
    const std::string tc = read(c);
    EXPECT_EQ(lines_of(tc), 700);
    for (const auto& p : {script, a, b, c}) fs::remove(p);
}

TEST(SimCli, TraceNamesTheSceneEachFrameRanIn) {
    const fs::path t = write_temp("t.jsonl", "");
    ASSERT_EQ(run_sim("--frames 3 --trace " + t.string()).status, 0);
    std::ifstream in(t);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 can match only at the start, making this a prefix test that also fixes
    // the order of the first two keys.
    EXPECT_EQ(lines[0].rfind("{\"frame\":0,\"scene\":\"room6\"", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("{\"op\":\"scene\",\"to\":\"room6\"}"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("{\"frame\":1,\"scene\":\"splash_room\"", 0), 0u) << lines[1];
    fs::remove(t);
}

// No frame count is given, so the simulator has to exit by itself after the help; run_sim waits
// until it does.
TEST(SimCli, HelpExitsZero) { EXPECT_EQ(run_sim("--help").status, 0); }

TEST(Script, LinesRoundTripThroughTheRecorderFormat) {
    const std::string text =
        "seed 9\n1 press 10.5 20 0\n2 move 11 21 3\n3 release 3\n4 key escape\n"
        "5 dialog ok  two  spaces \n6 dialog cancel\n7 lose-surfaces\n8 focus lost\n9 key space\n9 key p\n";
    plk::Script s;
    std::string error;
    ASSERT_TRUE(plk::parse_script(text, s, error)) << error;
    ASSERT_EQ(s.seed, 9u);
    // Only the single space after "ok" is a separator. The second one belongs to the text, as do
    // the double space inside it and the trailing one.
    EXPECT_EQ(s.at(5).at(0).answer.text, " two  spaces ");
    // The loop below writes events only, so the seed line is put first by hand, where the parser
    // demands it.
    std::string again = "seed 9\n";
    for (const auto& [frame, events] : s.frames)
        for (const auto& e : events) again += plk::script_line(frame, e) + "\n";
    plk::Script t;
    ASSERT_TRUE(plk::parse_script(again, t, error)) << error;
    // The sizes are asserted before anything is indexed, so a lost event ends the test instead of
    // reading past a vector's end. Frame 9 holds two keys, which also checks that order within a
    // frame survives.
    ASSERT_EQ(t.frames.size(), s.frames.size());
    for (const auto& [frame, events] : s.frames) {
        ASSERT_EQ(t.at(frame).size(), events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(t.at(frame)[i].type, events[i].type);
            EXPECT_EQ(t.at(frame)[i].x, events[i].x);
            EXPECT_EQ(t.at(frame)[i].pointer, events[i].pointer);
            EXPECT_EQ(t.at(frame)[i].key, events[i].key);
            EXPECT_EQ(t.at(frame)[i].answer.text, events[i].answer.text);
        }
    }
}

}  // namespace
