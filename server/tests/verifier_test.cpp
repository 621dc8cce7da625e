/*
 * Posts recorded runs to the verifier, unchanged and edited, and checks the verdict, name, score
 * and run id that its replay gives. A post goes from struct to JSON text, through the parser, then
 * into a simulation that must end the run on the last claimed frame. Other tests go straight to
 * the parts around that path: the sweep of leftover folders, the cleaning of names, and the event
 * record with its base64 text. The recordings are shared between tests, so edits are made on
 * copies. The sweep test works in the real temporary directory and clears its own folders there.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <bit>
#include <functional>

#include "server/tests/runs.hpp"
#include "server/verifier.hpp"

namespace plk::server {
namespace {

using testing::desktop_run;

// Built anew on each call, so two equal run ids come from two separate replays and not from
// anything one object remembered.
Verifier verifier() { return Verifier(Settings{}, Limits{}); }

TEST(Verifier, AcceptsAnHonestDesktopRunUnderTheNameItEntered) {
    const RunPost& run = desktop_run();
    // An empty or scoreless recording would let the comparisons below pass without showing much,
    // so the test stops here.
    ASSERT_FALSE(run.events.empty());
    ASSERT_GT(run.score, 0);
    const Verified v = verifier().verify(run_post_json(run));
    EXPECT_EQ(v.verdict, Verdict::accepted) << verdict_code(v.verdict);
    EXPECT_EQ(v.mode, "desktop");
    EXPECT_EQ(v.name, "ALICE");
    EXPECT_EQ(v.score, run.score);
    // The same run has one identity, so a retried post is not a second entry.
    EXPECT_EQ(v.run_id, verifier().verify(run_post_json(run)).run_id);
}

// A run's identity is what its replay did: changes that leave the play as it was do not make
// it a second entry, while another play is another entry.
TEST(Verifier, GivesRunsThatPlayTheSameOneIdentity) {
    for (const RunPost* run : {&desktop_run(), &testing::saved_run()}) {
        ASSERT_FALSE(run->events.empty());
        // This replays the struct directly, while the edited copies below go through JSON, so an
        // equal id also shows that encoding and parsing lost nothing the replay depends on.
        const Verified original = verifier().verify(*run);
        ASSERT_EQ(original.verdict, Verdict::accepted) << verdict_code(original.verdict);
        for (const testing::SamePlay& same : testing::same_play_edits()) {
            RunPost edited = *run;
            same.edit(edited);
            const Verified v = verifier().verify(run_post_json(edited));
            // The verdict comes first because a refused run returns before its run_id is set, and
            // comparing ids would then say nothing about the play.
            ASSERT_EQ(v.verdict, Verdict::accepted) << same.what << ": " << verdict_code(v.verdict);
            EXPECT_EQ(v.run_id, original.run_id) << same.what;
        }
    }
    EXPECT_NE(verifier().verify(desktop_run()).run_id, verifier().verify(testing::saved_run()).run_id);
    EXPECT_NE(verifier().verify(desktop_run()).run_id, verifier().verify(testing::hostile_run()).run_id);
    // The same input on a phone plays the same there: it is a run of the phone's board, another entry.
    RunPost phone = desktop_run();
    // The digest starts with the build and the mode, not the system's name. So "android" gives
    // "phone" and a new id even for identical frames, while "linux" and "windows" both give
    // "desktop" and share one.
    phone.os = "android";
    const Verified on_phone = verifier().verify(phone);
    ASSERT_EQ(on_phone.verdict, Verdict::accepted) << verdict_code(on_phone.verdict);
    EXPECT_EQ(on_phone.mode, "phone");
    EXPECT_NE(on_phone.run_id, verifier().verify(desktop_run()).run_id);
}

// Killed servers leave their replay folders behind; the next start sweeps those, and only those.
TEST(Verifier, SweepsTheReplayFoldersOfServersThatAreGone) {
    const pid_t gone = fork();
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    if (gone == 0) _exit(0);
    // Reaping matters: until then the child is a zombie whose process id still answers kill(pid,
    // 0), and the sweep would take its folder for a running server's.
    waitpid(gone, nullptr, 0);
    const auto tmp = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(getpid());
    const auto made = [&](const std::string& name, bool old) {
        const auto dir = tmp / name;
        std::filesystem::create_directories(dir / "inner");
        std::ofstream(dir / "inner" / "Plinkora.ini") << "x";
        // The date is set last, since creating "inner" renews the folder's own write time. 48
        // hours is well past the sweep's limit of 24.
        if (old) std::filesystem::last_write_time(dir, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
        return dir;
    };
    // With process id 1234 and tag 99 the part after the prefix is "1234-t99": digits up to the
    // first dash, so the sweep asks whether that process exists and ignores the folder's age.
    const auto dead = made("plinkora-verify-" + std::to_string(gone) + "-t" + tag, false);
    const auto alive = made("plinkora-verify-" + std::to_string(getpid()) + "-t" + tag, false);
    // Here the part after the prefix is "t99", with no process id, so age decides: this folder is
    // two days old and goes, the next one is new and stays.
    const auto old_style = made("plinkora-verify-t" + tag, true);
    const auto recent_old_style = made("plinkora-verify-u" + tag, false);
    // Both a dead process id and an old date, so that nothing but the different prefix can save
    // it.
    const auto other = made("plinkora-other-" + std::to_string(gone) + "-t" + tag, true);
    // A lower bound, because the temporary directory is shared and may hold stale folders from
    // earlier servers too.
    EXPECT_GE(sweep_scratch_dirs(), 2);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_FALSE(std::filesystem::exists(old_style));
    EXPECT_TRUE(std::filesystem::exists(alive)) << "a running server's folder";
    EXPECT_TRUE(std::filesystem::exists(recent_old_style)) << "possibly still in use";
    EXPECT_TRUE(std::filesystem::exists(other)) << "not ours";
    // These must go before the scan below: the name of "alive" carries this process's id and would
    // be reported as left behind by the replay.
    for (const auto& d : {alive, recent_old_style, other}) std::filesystem::remove_all(d);
    // A replay leaves nothing behind either.
    EXPECT_EQ(verifier().verify(desktop_run()).verdict, Verdict::accepted);
    for (const auto& e : std::filesystem::directory_iterator(tmp))
        EXPECT_FALSE(e.path().filename().string().starts_with("plinkora-verify-" + std::to_string(getpid())))
            << e.path();
}

TEST(Verifier, RefusesForgedAndEditedRuns) {
    using V = Verdict;
    // An edit changes a fresh copy of the honest run, and the verdict must be one of those in
    // "allowed".
    struct Case {
        const char* what;
        std::function<void(RunPost&)> edit;
        // An edit of the play may end the run elsewhere or with another score: either refuses it.
        std::vector<Verdict> allowed;
    };
    // Calls f with the presses whose pointer is not 0, numbered from 0 in recorded order; presses
    // of pointer 0 are neither passed on nor counted.
    const auto taps = [](RunPost& p, auto&& f) {
        int n = 0;
        for (RecordedEvent& r : p.events)
            if (r.event.type == InputEvent::Type::press && r.event.pointer != 0) f(r, n++);
    };
    // The verifier checks in a fixed order: build, then the run's end, then score, then name. A
    // run must finish in the last claimed frame, so one extra frame already gives no_run_end. Cut
    // from 100 frames to 99, a post may hold events up to frame 98; an event left in frame 99
    // makes it malformed before any replay.
    const Case cases[] = {
        {"one point more", [](RunPost& p) { p.score += 1; }, {V::score_mismatch}},
        {"a far higher score", [](RunPost& p) { p.score = 999999; }, {V::score_mismatch}},
        {"another name", [](RunPost& p) { p.name = "MALLORY"; }, {V::name_mismatch}},
        // The name was answered in the last frame, which the input now claims not to reach.
        {"cut short by a frame", [](RunPost& p) { --p.frames; }, {V::no_run_end, V::malformed}},
        {"a frame longer", [](RunPost& p) { ++p.frames; }, {V::no_run_end}},
        {"another seed", [](RunPost& p) { p.seed += 1; }, {V::no_run_end, V::score_mismatch}},
        {"another build", [](RunPost& p) { p.build += "x"; }, {V::unknown_build}},
        {"every other tap removed",
         [&](RunPost& p) {
             // Taps 0, 2, 4 and so on become moves instead of being erased, so the number of
             // events and their frames stay valid and the refusal has to come from the replay.
             taps(p, [](RecordedEvent& r, int n) {
                 if (n % 2 == 0) r.event.type = InputEvent::Type::move;
             });
         },
         {V::no_run_end, V::score_mismatch}},
        {"every tap moved off its bubble",
         [&](RunPost& p) { taps(p, [](RecordedEvent& r, int) { r.event.y = 5; }); },
         {V::no_run_end, V::score_mismatch}},
        {"no input at all", [](RunPost& p) { p.events.clear(); }, {V::no_run_end}},
    };
    for (const Case& c : cases) {
        RunPost forged = desktop_run();
        c.edit(forged);
        const Verified v = verifier().verify(run_post_json(forged));
        EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), v.verdict), c.allowed.end())
            << c.what << ": " << verdict_code(v.verdict);
    }
}

TEST(Verifier, RefusesARunLongerThanTheLimitWithoutReplayingIt) {
    Limits limits;
    // One frame under the run's length is enough. The parser still accepts such a post but drops
    // its events, and the verifier answers too_long before it makes a folder or a simulation; a
    // parse failure would have read as malformed.
    limits.max_frames = desktop_run().frames - 1;
    const Verified v = Verifier(Settings{}, limits).verify(run_post_json(desktop_run()));
    EXPECT_EQ(v.verdict, Verdict::too_long);
}

TEST(Verifier, RefusesBodiesThatAreNoSubmission) {
    const std::string good = run_post_json(desktop_run());
    // Replaces the first match in a copy of the good body, and reports a pattern that is not
    // found, so a renamed field shows up here by its name.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const std::string input_key = "\"input\":\"";
    // Points just past the opening quote, so text inserted there becomes the first characters of
    // the input's value.
    const auto input_at = good.find(input_key) + input_key.size();
    // Most edits keep the JSON valid and break one rule of the parser. The score case turns
    // "score":70 into "score":"1","x":70, which moves the number to a key nobody reads. The extra
    // "A" shifts the base64 by six bits, so the record no longer starts with its magic byte.
    const std::string bodies[] = {
        "",
        "{",
        "[]",
        "null",
        good.substr(0, good.size() / 2),              // truncated in transit
        std::string(good, 0, good.size() - 3).append("\"}"),  // the input's last characters lost
        good + "garbage",
        replaced("\"score\":", "\"score\":\"1\",\"x\":"),  // a score as text
        replaced("\"seed\":\"", "\"seed\":\"-"),
        replaced("\"seed\":\"", "\"seed\":\"99999999999999999999999"),
        replaced("\"os\":\"linux\"", "\"os\":\"beos\""),
        replaced("\"frames\":", "\"frames\":-"),
        replaced("\"name\":", "\"nome\":"),
        good.substr(0, input_at) + "!!!!" + good.substr(input_at),  // not base64
        good.substr(0, input_at) + "A" + good.substr(input_at),     // base64 of other bytes
    };
    for (const std::string& body : bodies)
        EXPECT_EQ(verifier().verify(body).verdict, Verdict::malformed) << body.substr(0, 120);
}

TEST(BoardName, CutsAndCleansByTheGamesRules) {
    struct Case {
        std::string raw, shown;
    };
    // Cleaning comes before trimming, and the cut to 16 characters comes last, so removed
    // characters use up no room. An escape sequence loses its control byte but keeps the printable
    // rest, "[31m". A name with nothing left gets the default, and quotes pass unchanged.
    const Case cases[] = {
        {"ALICE", "ALICE"},
        {"SIXTEEN_CHARS_OK", "SIXTEEN_CHARS_OK"},
        {"SEVENTEEN_CHARS_X", "SEVENTEEN_CHARS_"},
        {"", "4TX"},
        {"   ", "4TX"},
        {"\x01\x02\x1b[31m", "[31m"},
        {"a\nb\tc\x7f", "abc"},
        {"\xff\xfe" "ok", "ok"},
        {"\xc0\xaf", "4TX"},                      // an overlong slash
        {"\xed\xa0\x80x", "x"},                   // a surrogate
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // été stays
        // The bidirectional controls go (U+202E, U+2066-2069, U+200E/F, U+061C); the letters stay.
        {"ABC\u202eDEF", "ABCDEF"},
        {"\u2067\u05e9\u05dc\u05d5\u05dd\u2069 1", "\u05e9\u05dc\u05d5\u05dd 1"},
        {"\u200fA\u200eB\u061cC\u202aD\u202bE\u202cF\u202dG\u2066H\u2068I", "ABCDEFGHI"},
        {"\u202e", "4TX"},
        {"'; DROP TABLE scores;--", "'; DROP TABLE sc"},
        {std::string(4000, 'W'), std::string(16, 'W')},
    };
    for (const Case& c : cases) EXPECT_EQ(board_name(c.raw), c.shown) << c.raw.substr(0, 40);
}

TEST(RunRecord, RoundTripsEveryEventBitForBit) {
    std::vector<RecordedEvent> events;
    const auto add = [&](std::uint64_t f, InputEvent e) { events.push_back({f, std::move(e)}); };
    using T = InputEvent::Type;
    // 240.5 and -3.25 are whole in 1/256ths (61568 and -832), while 123.456789 is not, so both
    // compact and awkward values are covered. -0.0 is here for its sign bit.
    const double coordinates[] = {0, 240, 240.5, -3.25, 123.456789, -0.0, 1e300, 799.99999999};
    std::uint64_t f = 0;
    for (const double c : coordinates) {
        InputEvent e;
        e.type = T::press;
        e.x = c;
        e.y = -c;
        // Read before f grows by 3, so the pointers are 0, 3, 6, 9, 2, 5, 8, 1: within the range 0
        // to 9 that decoding accepts.
        e.pointer = static_cast<int>(f % 10);
        add(f += 3, e);
    }
    for (const T t : {T::release, T::move, T::key, T::dialog, T::lose_surfaces, T::focus_lost, T::focus_gained,
                      T::minimized, T::restored}) {
        InputEvent e;
        e.type = t;
        e.x = 1.5;
        e.y = 2.75;
        e.key = Key::backspace;
        e.answer.ok = true;
        e.answer.text = "N\xc3\xa4me with spaces";
        add(f, e);  // several events in one frame keep their order
    }
    std::vector<RecordedEvent> back;
    // f is now 24, the frame of the last press and of the nine events after it, and it is passed
    // as the last frame allowed. The 17 events are far below the cap of 1000.
    ASSERT_TRUE(decode_events(encode_events(events), f, 1000, back));
    ASSERT_EQ(back.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent &a = events[i].event, &b = back[i].event;
        EXPECT_EQ(back[i].frame, events[i].frame);
        EXPECT_EQ(a.type, b.type);
        if (a.type == T::press || a.type == T::move) {
            // Compared as bits because == holds -0.0 and 0.0 equal and would miss a lost sign.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.x), std::bit_cast<std::uint64_t>(b.x)) << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.y), std::bit_cast<std::uint64_t>(b.y)) << i;
            EXPECT_EQ(a.pointer, b.pointer);
        }
        if (a.type == T::key) {
            EXPECT_EQ(a.key, b.key);
        }
        if (a.type == T::dialog) {
            EXPECT_EQ(a.answer.text, b.answer.text);
        }
    }
    // A scripted tap is whole 1/256ths of a unit: a few bytes, not sixteen.
    const std::string bytes = encode_events({events.begin() + 1, events.begin() + 4});
    EXPECT_LE(bytes.size(), 3u + 3 * 8);

    std::string text;
    const std::string encoded = encode_events(events);
    ASSERT_TRUE(base64url_decode(base64url_encode(encoded), text));
    EXPECT_EQ(text, encoded);
}

TEST(RunRecord, DecodingRefusesWhatNoEncoderWrote) {
    const std::vector<RecordedEvent> one{{5, InputEvent{}}};
    const std::string good = encode_events(one);
    std::vector<RecordedEvent> out;
    // The unedited record must decode with these same limits, or the refusals below could have
    // another cause than the edit.
    ASSERT_TRUE(decode_events(good, 5, 10, out));
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t last_frame;
        std::size_t max_events;
    };
    // Literals with zero bytes need their explicit length, or the string would end at the first
    // zero. Two cases leave the bytes alone and tighten a limit: the event in frame 5 against a
    // last frame of 4, and one event against a maximum of 0.
    const Case cases[] = {
        {"empty", "", 5, 10},
        {"another magic", std::string("Q").append(good, 1), 5, 10},
        {"another version", std::string("P\x02").append(good, 2), 5, 10},
        {"a byte short", good.substr(0, good.size() - 1), 5, 10},
        {"a byte over", good + "x", 5, 10},
        {"an event after the run", good, 4, 10},
        {"more events than allowed", good, 5, 0},
        {"a count far beyond the bytes", std::string("P\x01\xff\xff\xff\xff\x0f", 7), 5, 1u << 30},
        {"an unknown type", std::string("P\x01\x01\x05\x0f", 5), 5, 10},
        {"pointer ten", std::string("P\x01\x01\x05\xa2", 5), 5, 10},
        {"a key past escape", std::string("P\x01\x01\x05\x03\x07", 6), 5, 10},
        {"a two-byte zero", std::string("P\x01\x01\x85\x00\x02", 6), 5, 10},
        {"an infinite coordinate", std::string("P\x01\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\xf0\x7f\x00", 14), 5, 10},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode_events(c.bytes, c.last_frame, c.max_events, out)) << c.what;
    std::string bytes;
    // "AR" has only legal characters, but R is 17, binary 010001, and its last four bits belong to
    // no whole byte. Refusing leftover bits that are not zero keeps one spelling for the same
    // bytes.
    for (const char* text : {"A", "AB=", "A+B/", "AB\n", "AR"}) EXPECT_FALSE(base64url_decode(text, bytes)) << text;
}

}  // namespace
}  // namespace plk::server
