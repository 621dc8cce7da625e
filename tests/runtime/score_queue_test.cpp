#include <gtest/gtest.h>

#include <deque>

#include "runtime/platform/score_service.hpp"
#include "runtime/settings_store.hpp"
#include "tests/hardening/child_process.hpp"
#include "tests/relay_file_ops.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

using test::ScratchDir;
using test::slurp;
using test::spit;

class ScoreQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.path() / "Plinkora.ini";
        // What the game keeps there, which the queue must leave as it is.
        SettingsFile f(file);
        f.write_string("hscore", "name0", "ALICE");
        f.write_real("check", "init", 1);
        ASSERT_TRUE(f.close());
    }
    // A queue whose lines are kept in `said`.
    ScoreQueue queue(FileOps* ops = nullptr) {
        return ScoreQueue(file, ops, [this](QueueNotice kind, const std::string& line) { said.emplace_back(kind, line); });
    }
    bool table_kept() const { return SettingsFile(file).read_string("hscore", "name0", "") == "ALICE"; }
    ScratchDir dir;
    std::filesystem::path file;
    std::vector<std::pair<QueueNotice, std::string>> said;
};

TEST_F(ScoreQueueTest, AFileFromBeforeTheQueueReadsAsEmpty) {
    EXPECT_TRUE(ScoreQueue(file).pending().empty());
    EXPECT_TRUE(ScoreQueue(dir.path() / "missing.ini").pending().empty());
}

TEST_F(ScoreQueueTest, KeepsPostsInOrderAcrossLaunchesBesideTheGamesValues) {
    const std::string big(20000, 'x');  // longer than a settings line: kept in pieces
    {
        // This queue ends with the block, so the posts read below come from the file and not from
        // memory.
        ScoreQueue q(file);
        q.push("{\"a\":1}");
        q.push(big);
        q.push("tab\t=[quote]\"\n");
    }
    ScoreQueue q(file);
    ASSERT_EQ(q.pending().size(), 3u);
    EXPECT_EQ(q.pending()[0], "{\"a\":1}");
    EXPECT_EQ(q.pending()[1], big);
    EXPECT_EQ(q.pending()[2], "tab\t=[quote]\"\n");
    const SettingsFile f(file);
    EXPECT_EQ(f.read_string("hscore", "name0", ""), "ALICE");
    EXPECT_EQ(f.read_real("check", "init", 0), 1);

    q.pop_front();
    q.pop_front();
    q.pop_front();
    q.pop_front();  // one too many does nothing
    EXPECT_TRUE(ScoreQueue(file).pending().empty());
    EXPECT_EQ(slurp(file).find(std::string(score_queue_section)), std::string::npos);
}

TEST_F(ScoreQueueTest, DropsTheOldestBeyondItsCapsAndWhatDoesNotReadBackWhole) {
    ScoreQueue q(file);
    for (int i = 0; i < 12; ++i) q.push("post" + std::to_string(i));
    ASSERT_EQ(q.pending().size(), ScoreQueue::max_posts);
    EXPECT_EQ(q.pending().front(), "post4");
    q.push(std::string(ScoreQueue::max_post_bytes + 1, 'y'));  // longer than any server takes: never kept
    EXPECT_EQ(q.pending().size(), ScoreQueue::max_posts);

    // A piece damaged on disk loses that post only.
    std::string text = slurp(file);
    const auto at = text.find("post0.0=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 8, 2, "!!");
    spit(file, text);
    const ScoreQueue reread(file);
    ASSERT_EQ(reread.pending().size(), ScoreQueue::max_posts - 1);
    EXPECT_EQ(reread.pending().front(), "post5");
}

// The longest run a server takes is posted, kept across launches, and leaves a file that the
// table's own read still takes whole, even with the queue at its caps.
TEST_F(ScoreQueueTest, KeepsTheLongestPostAServerTakesAndTellsOnceOfOneItWouldNot) {
    const std::string longest(ScoreQueue::max_post_bytes, 'L');
    const std::string hour_long(1'500'000, 'h');  // the size of a run of nearly an hour
    {
        ScoreQueue q = queue();
        q.push(hour_long);
        q.push(longest);
        for (int i = 0; i < 3; ++i) q.push(std::string(ScoreQueue::max_post_bytes + 1 + i, 'x'));
        ASSERT_EQ(q.pending().size(), 2u);
    }
    ASSERT_EQ(said.size(), 1u) << "told once, however many";
    EXPECT_EQ(said[0].first, QueueNotice::too_long);
    ScoreQueue again(file);
    ASSERT_EQ(again.pending().size(), 2u);
    EXPECT_EQ(again.pending()[0], hour_long);
    EXPECT_EQ(again.pending()[1], longest);
    // Full: every post as long as can be. The oldest go, and the file still reads.
    for (std::size_t i = 0; i < ScoreQueue::max_posts; ++i) again.push(std::string(ScoreQueue::max_post_bytes, 'a' + i));
    EXPECT_EQ(again.pending().back(), std::string(ScoreQueue::max_post_bytes, 'a' + ScoreQueue::max_posts - 1));
    EXPECT_LE(std::filesystem::file_size(file), settings_max_file_bytes);
    EXPECT_EQ(SettingsFile(file).read_status(), ReadStatus::ok);
    EXPECT_TRUE(table_kept());
}

// Counts from a tampered file are bounded by what real posts hold: each such file reads at
// once, loses what does not read with one line, and the table stays.
TEST_F(ScoreQueueTest, ATamperedQueueReadsAtOnceAndLosesOnlyWhatDoesNotRead) {
    const std::string good = base64url_encode("{\"run\":1}");
    std::string all_huge = "count=8\n";
    for (int i = 0; i < 8; ++i) all_huge += "post" + std::to_string(i) + ".pieces=2147483647\n";
    struct Case {
        const char* what;
        std::string section;
        std::size_t kept;
    };
    const Case cases[] = {
        {"a post of 2^31 pieces", "count=1\npost0.pieces=2147483647\n", 0},
        {"eight posts of 2^31 pieces", all_huge, 0},
        {"a huge count", "count=2147483647\npost0.pieces=1\npost0.0=" + good + "\n", 0},
        {"a count past the posts", "count=9\npost0.pieces=1\npost0.0=" + good + "\n", 0},
        {"a negative count", "count=-1\n", 0},
        {"a count of 1e300", "count=1e300\n", 0},
        {"a count that is not a number", "count=nan\n", 0},
        {"a piece that is missing", "count=2\npost0.pieces=2\npost0.0=" + good + "\npost1.pieces=1\npost1.0=" + good + "\n", 1},
        {"no pieces", "count=2\npost0.pieces=0\npost1.pieces=1\npost1.0=" + good + "\n", 1},
        {"pieces of 1e9", "count=2\npost0.pieces=1e9\npost1.pieces=1\npost1.0=" + good + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        said.clear();
        test::spit(file, "[check]\ninit=1\n[hscore]\nname0=ALICE\n[score_queue]\n" + c.section);
        // Apart, so that a read that never ends fails the case instead of the suite.
        const std::optional<std::string> kept = hardening::in_child(
            [&] {
                std::vector<std::string> got = queue().pending();
                return std::to_string(got.size()) + " " + std::to_string(said.size());
            },
            std::chrono::seconds(20));
        ASSERT_TRUE(kept.has_value()) << "the queue did not read in time";
        EXPECT_EQ(*kept, std::to_string(c.kept) + " 1") << "posts kept, lines said";
        EXPECT_TRUE(table_kept());
        // Written back without the damage, so the next launch says nothing.
        said.clear();
        EXPECT_EQ(queue().pending().size(), c.kept);
        EXPECT_TRUE(said.empty());
        EXPECT_TRUE(table_kept());
    }
}

// The real file system, with the next reads of the settings file failing.
class FailingReads final : public test::RelayFileOps {
public:
    int fail_next = 0;
    std::function<void()> before_rename;
    ReadStatus read(const std::filesystem::path& p, std::string& out, std::uintmax_t limit) override {
        if (fail_next > 0) {
            --fail_next;
            out.clear();
            return ReadStatus::transient;
        }
        return real().read(p, out, limit);
    }
    bool rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        if (before_rename) before_rename();
        return real().rename(a, b);
    }
};

// A save that cannot read the file writes nothing (the table stays), says so once and keeps the
// posts for the next save; a passing error is tried again.
TEST_F(ScoreQueueTest, AReadErrorAtASaveWritesNothingAndTheNextSaveKeepsEverything) {
    FailingReads ops;
    ScoreQueue q = queue(&ops);
    const std::string before = test::slurp(file);
    ops.fail_next = settings_read_attempts;  // every retry of this save
    q.push("first");
    EXPECT_EQ(test::slurp(file), before);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, QueueNotice::not_saved);
    ops.fail_next = settings_read_attempts;
    q.push("second");
    EXPECT_EQ(test::slurp(file), before);
    EXPECT_EQ(said.size(), 1u);
    ops.fail_next = settings_read_attempts - 1;  // passes before the retries run out
    q.push("third");
    EXPECT_TRUE(table_kept());
    EXPECT_EQ(ScoreQueue(file).pending(), (std::vector<std::string>{"first", "second", "third"}));
}

// Two copies of the game, each with its queue over the one file: neither drops the other's
// posts, and a post one delivered leaves the file for both.
TEST_F(ScoreQueueTest, TwoQueuesOverOneFileKeepEachOthersPosts) {
    ScoreQueue a(file), b(file);
    a.push("from a");
    b.push("from b");
    EXPECT_EQ(ScoreQueue(file).pending(), (std::vector<std::string>{"from a", "from b"}));
    EXPECT_EQ(b.pending(), (std::vector<std::string>{"from a", "from b"})) << "b sends a's post too";
    a.pop_front();  // a delivered its post
    b.push("b again");
    EXPECT_EQ(ScoreQueue(file).pending(), (std::vector<std::string>{"from b", "b again"}));
    EXPECT_TRUE(table_kept());
}

#ifndef _WIN32
// The queue's save is the same locked update as the table's: another process saving a table
// while the queue's rename is held up waits for it, and neither loses what the other wrote.
TEST_F(ScoreQueueTest, ATableSavedWhileTheQueueSavesIsKept) {
    FailingReads ops;
    ScoreQueue q(file, &ops);
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Made before the queue takes its lock, so that it holds none of this process's files.
    const pid_t other = ::fork();
    if (other == 0) {
        char c;
        if (::read(go[0], &c, 1) != 1) ::_exit(2);
        const SettingsUpdate u = update_settings(file, nullptr, [](SettingsFile& f) {
            f.write_string("hscore", "name1", "BOB");
        });
        (void)!::write(done[1], "x", 1);
        ::_exit(u.written() ? 0 : 1);
    }
    ops.before_rename = [&] {
        (void)!::write(go[1], "x", 1);
        // Time for the other save to go through if nothing held it back.
        pollfd p{done[0], POLLIN, 0};
        ::poll(&p, 1, 500);
    };
    q.push("run");
    ops.before_rename = nullptr;
    int status = 0;
    ASSERT_GT(other, 0);
    ::waitpid(other, &status, 0);
    for (int* p : {go, done}) {
        ::close(p[0]);
        ::close(p[1]);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const SettingsFile f(file);
    EXPECT_EQ(f.read_string("hscore", "name1", ""), "BOB");
    EXPECT_TRUE(table_kept());
    EXPECT_EQ(ScoreQueue(file).pending(), std::vector<std::string>{"run"});
}
#endif

// A server's answer of 413: the post is refused for good, and the player is told once.
TEST(ScoreDeliveryTest, AServerThatFindsAPostTooLongIsTellsThePlayerOnce) {
    ScratchDir dir;
    ScoreQueue q(dir.path() / "Plinkora.ini");
    struct Answers final : ScoreTransport {
        std::deque<int> statuses;
        std::optional<int> pending;
        void send(const std::string&) override {
            pending = statuses.front();
            statuses.pop_front();
        }
        std::optional<int> take_status() override { return std::exchange(pending, std::nullopt); }
    } t;
    t.statuses = {413, 413, 201};
    ScoreDelivery d(q, t);
    std::vector<std::string> told;
    d.on_too_long = [&](const std::string& line) { told.push_back(line); };
    d.submit("one");
    d.submit("two");
    d.submit("three");
    for (int i = 0; i < 5; ++i) d.poll();
    EXPECT_TRUE(q.pending().empty());
    EXPECT_EQ(told.size(), 1u);
}

TEST(ServerAddress, OnlyAnHttpServerIsTaken) {
    struct Case {
        const char* url;
        bool tls, ok;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8787", false, true},  {"http://scores.example.org", false, true},
        {"http://h:1/", false, true},            {"http://[::1]:8787", false, true},
        {"https://h:443", true, true},           {"https://h:443", false, false},
        {"ftp://127.0.0.1:9", true, false},      {"127.0.0.1:8787", true, false},
        {"http://", true, false},                {"http://:80", true, false},
        {"http://h:", true, false},              {"http://h:0", true, false},
        {"http://h:65536", true, false},         {"http://h:80x", true, false},
        {"http://user@h", true, false},          {"http://h/api/runs", true, false},
        {"http://h?x=1", true, false},           {"http://a b", true, false},
        {"http://[::1", true, false},            {"http://[::1]x", true, false},
        {"HTTP://h", true, false},               {"http://h\n:80", true, false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(check_server_address(c.url, c.tls, why), c.ok) << c.url << (c.tls ? " with tls" : "");
        EXPECT_EQ(why.empty(), c.ok) << c.url;
        EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    }
    std::string why;
    EXPECT_FALSE(check_server_address(std::string(600, 'h'), true, why));
}

// A padded header still ends the section being left out, and a name that merely begins with
// "score_queue" is a different section.
TEST(WithoutSection, LeavesOutOneSectionOnly) {
    const std::string text =
        "[check]\ninit=1\n[score_queue]\ncount=1\npost0.0=abc\n  [ hscore ]\nname0=A\n[score_queue_x]\nk=v\n";
    EXPECT_EQ(without_section(text, "score_queue"), "[check]\ninit=1\n  [ hscore ]\nname0=A\n[score_queue_x]\nk=v\n");
    EXPECT_EQ(without_section("", "score_queue"), "");
}

TEST(BoardUrl, EscapesTheNameAndKeepsTheServer) {
    EXPECT_EQ(board_url("http://127.0.0.1:8787/", "desktop", ""), "http://127.0.0.1:8787/?mode=desktop");
    EXPECT_EQ(board_url("http://h:1", "phone", "A&B=C #\xc3\xa9"), "http://h:1/?mode=phone&name=A%26B%3DC%20%23%C3%A9");
}

}  // namespace
}  // namespace plk
