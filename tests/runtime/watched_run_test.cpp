/*
 * Turns a sample run into the JSON a client posts, wraps it as a server would answer, and checks
 * that parse_watched_run gives the same run back. The refusal test mostly starts from that same
 * good answer and spoils one thing at a time, so a refusal can be put down to that change. This
 * relies on the unspoiled answer being accepted, which the first test shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/platform/watched_run.hpp"

namespace plk {
namespace {

RunPost sample_run() {
    RunPost p;
    p.name = "Zoë";
    p.score = 321;
    p.build = "plinkora-1.0.0-abc";
    p.seed = 18446744073709551615ull;  // past a browser's 53 bits: kept as text
    p.os = "android";
    p.frames = 5000;
    // The length is given because a plain C string would end at the zero byte: 15 bytes of text,
    // then the zero and 0xff, make 17.
    p.save = std::string("[check]\ninit=1\n\0\xff", 17);
    InputEvent press;
    press.type = InputEvent::Type::press;
    press.x = 120.5;
    press.y = 640;
    press.pointer = 3;
    InputEvent answer;
    answer.type = InputEvent::Type::dialog;
    answer.answer.ok = true;
    answer.answer.text = "Zoë";
    // Frame 4999 is the highest that fits in 5000 frames, so lowering the frame count to 4000 is
    // enough to put this event out of range.
    p.events = {{10, press}, {4999, answer}};
    return p;
}

std::string answer_of(const std::string& run, const std::string& id = std::string(32, 'a')) {
    // The outer name is written in JSON escapes, with a surrogate pair for the emoji, and differs
    // from the run's own name. The test can thus tell that escapes are decoded and that the outer
    // name is the one reported.
    return R"({"created":1798000000,"id":")" + id + R"(","mode":"phone","name":"Zo\u00eb \ud83d\ude00","run":)" + run +
           R"(,"score":321})";
}

TEST(WatchedRun, ReadsAServersAnswerWhole) {
    const RunPost p = sample_run();
    WatchedRun w;
    std::string error;
    ASSERT_TRUE(parse_watched_run(answer_of(run_post_json(p)), w, error)) << error;
    EXPECT_EQ(w.name, "Zoë 😀");
    EXPECT_EQ(w.mode, "phone");
    EXPECT_EQ(w.score, 321);
    EXPECT_EQ(w.created, 1798000000);
    EXPECT_EQ(w.os, Os::android);
    EXPECT_EQ(w.run.seed, p.seed);
    EXPECT_EQ(w.run.frames, p.frames);
    EXPECT_EQ(w.run.save, p.save);
    EXPECT_EQ(w.run.build, p.build);
    ASSERT_EQ(w.run.events.size(), 2u);
    EXPECT_EQ(w.run.events[0].frame, 10u);
    EXPECT_EQ(w.run.events[0].event.x, 120.5);
    EXPECT_EQ(w.run.events[0].event.pointer, 3);
    EXPECT_EQ(w.run.events[1].event.answer.text, "Zoë");
}

TEST(WatchedRun, RefusesEveryMalformedAnswer) {
    const std::string good = run_post_json(sample_run());
    // Works on a fresh copy of the good run and changes the first match only. If run_post_json
    // ever writes a field differently, the check names the pattern that no longer matches.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return answer_of(s.replace(at, from.size(), to));
    };
    struct Case {
        const char* what;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"not JSON", "<html>502 Bad Gateway</html>"},
        {"an error answer", R"({"error":"no_run"})"},
        {"an array", "[" + answer_of(good) + "]"},
        {"trailing text", answer_of(good) + "x"},
        {"a duplicate key", answer_of(good).replace(1, 0, R"("score":1,)")},
        {"nesting too deep", answer_of(R"({"a":{"b":{}}})")},
        {"a lone surrogate", answer_of(good).replace(answer_of(good).find("\\ude00"), 6, "")},
        {"a raw control character", answer_of(good).replace(answer_of(good).find("Zo\\u00eb"), 2, "Z\x01")},
        {"an id that is no id", answer_of(good, "../../etc/passwd")},
        {"the score as text", with("\"score\":321", "\"score\":\"321\"")},
        {"a seed that is not a number", with("18446744073709551615", "1e3")},
        {"a seed past 64 bits", with("18446744073709551615", "18446744073709551616")},
        {"an unknown system", with("\"android\"", "\"amiga\"")},
        {"no frames", with("\"frames\":5000", "\"frames\":0")},
        {"negative frames", with("\"frames\":5000", "\"frames\":-5000")},
        {"too many frames", with("\"frames\":5000", "\"frames\":" + std::to_string(watch_max_frames + 1))},
        {"input past the last frame", with("\"frames\":5000", "\"frames\":4000")},
        {"broken base64", with("\"input\":\"", "\"input\":\"*")},
        {"a missing part", with("\"save\":", "\"saved\":")},
    };
    for (const Case& c : cases) {
        WatchedRun w;
        std::string error;
        EXPECT_FALSE(parse_watched_run(c.answer, w, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // A refusal must not leave events of a half-read run in the result.
        EXPECT_TRUE(w.run.events.empty()) << c.what;
    }
    // Cut anywhere, an answer is refused.
    const std::string whole = answer_of(good);
    // Tries lengths 0, 7, 14 and so on; n stays below the full size, so the complete answer is
    // never among them.
    for (std::size_t n = 0; n < whole.size(); n += 7) {
        WatchedRun w;
        std::string error;
        EXPECT_FALSE(parse_watched_run(whole.substr(0, n), w, error)) << n;
    }
}

}  // namespace
}  // namespace plk
