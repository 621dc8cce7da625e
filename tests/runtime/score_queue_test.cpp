/*
 * Checks that queued posts outlive the queue object that took them, by pushing through one
 * ScoreQueue and reading back through another on the same path. The queue shares its file with
 * other settings, so the fixture seeds two values first and a test reads them again afterwards.
 * Removing a section from a text and building the board's address are tested apart, on plain
 * strings.
 */
#include <gtest/gtest.h>

#include "runtime/platform/score_service.hpp"
#include "runtime/settings_store.hpp"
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
    ScratchDir dir;
    std::filesystem::path file;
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

// Twelve pushes into eight places push out post0 to post3, which leaves post4 in front.
TEST_F(ScoreQueueTest, DropsTheOldestBeyondItsCapsAndWhatDoesNotReadBackWhole) {
    ScoreQueue q(file);
    for (int i = 0; i < 12; ++i) q.push("post" + std::to_string(i));
    ASSERT_EQ(q.pending().size(), ScoreQueue::max_posts);
    EXPECT_EQ(q.pending().front(), "post4");
    q.push(std::string(ScoreQueue::max_bytes + 1, 'y'));  // never kept at all
    EXPECT_EQ(q.pending().size(), ScoreQueue::max_posts);

    // A piece damaged on disk loses that post only.
    std::string text = slurp(file);
    const auto at = text.find("post0.0=");
    ASSERT_NE(at, std::string::npos);
    // Skips the eight characters of "post0.0=" to damage the value itself. The key numbers places
    // in the queue: place 0 holds the text "post4", so post5 is the front once it is lost.
    text.replace(at + 8, 2, "!!");
    spit(file, text);
    const ScoreQueue reread(file);
    ASSERT_EQ(reread.pending().size(), ScoreQueue::max_posts - 1);
    EXPECT_EQ(reread.pending().front(), "post5");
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
