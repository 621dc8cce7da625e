/*
 * Checks what is kept of a submitted run so that others can watch it: the names of other people
 * must go, while the run still replays to the same score. The save tests launch the game from the
 * original and from the cleaned save and compare the two tables, so the game itself decides what a
 * save means. The run tests take a post through verification and cleaning, then parse and verify
 * the kept text again. The rest covers the id made from that text and the escaping of the watch
 * page's address.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/sim_runner.hpp"
#include "runtime/settings_store.hpp"
#include "scores/save.hpp"
#include "scores/scrambler.hpp"
#include "server/run_archive.hpp"
#include "server/board_page.hpp"
#include "server/tests/launch_files.hpp"
#include "server/tests/runs.hpp"

namespace plk::server {
namespace {

using testing::key;
using testing::launch_file;
using testing::Row;

// The table a launch of the real game takes from `save`.
HighScoreTable launch_with(const std::string& save) {
    const std::filesystem::path dir = make_temp_save_dir();
    // An empty `save` writes no file, so the launch finds an empty directory. The stream is a
    // temporary: it is flushed and closed at the end of this statement, before the simulation can
    // read the file.
    if (!save.empty()) std::ofstream(dir / save_name, std::ios::binary) << save;
    SimConfig config;
    config.save_dir = dir;
    config.remove_save_dir = true;
    Simulation sim(std::move(config));
    sim.run(3);
    return sim.game().st.g_HighScoreTable;
}

TEST(CleanedSave, KeepsWhatTheGameReadsAndOnlyThePlayersOwnName) {
    // Names are compared after cleaning: rows 3 and 5, "ALICE\x01" and "  ALICE ", both have to
    // come out as ALICE, while a stranger's name becomes 4TX.
    const std::vector<Row> rows = {{"BOB SECRET", "900"}, {"ALICE", "800"}, {"Zoë", "700"}, {"ALICE\x01", "600"},
                                   {"4TX", "500"},        {"  ALICE ", "400"}, {"MUM", "300"}, {"DAD", "200"},
                                   {"ALICE", "100"},      {"X", "7"}};
    struct Case {
        const char* what;
        std::string save;
        std::vector<std::string> names;  // the table the cleaned file gives, by row
    };
    const std::vector<std::string> cleaned = {"4TX", "ALICE", "4TX", "ALICE", "4TX", "ALICE", "4TX", "4TX", "ALICE", "4TX"};
    // In the hand-edited file row 1 gives 4TX although the player's own name stood there; the
    // other rows are as before.
    std::vector<std::string> damaged = cleaned;
    damaged[1] = "4TX";
    const std::vector<Case> cases = {
        {"a table of several players", launch_file(rows), cleaned},
        {"a hand-edited name", launch_file(rows, 1), damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string kept = cleaned_save(c.save, "ALICE", key);
        // "Zo" finds the third player by the ASCII start of the name, whatever bytes follow it.
        for (const char* secret : {"BOB", "MUM", "DAD", "Zo", "EVE", "diary", "date", "46001", "sound"})
            EXPECT_EQ(kept.find(secret), std::string::npos) << secret << " in\n" << kept;
        // Scores are compared with the original launch and not with `rows`, so the check holds
        // whatever the game makes of the damaged row.
        const HighScoreTable original = launch_with(c.save), watched = launch_with(kept);
        for (std::size_t r = 0; r < 10; ++r) {
            EXPECT_EQ(watched[r][0], c.names[r]) << "row " << r;
            // The scores stand where the player's own launch had them.
            EXPECT_EQ(watched[r][1], original[r][1]) << "row " << r;
        }
    }
}

TEST(CleanedSave, AFirstLaunchStaysAFirstLaunch) {
    EXPECT_EQ(cleaned_save("", "ALICE", key), "");
    // A file with no `init` makes a fresh table, whatever it holds.
    const std::string junk = "[hscore]\nname10=BOB\n[check]\ndate=46001\n";
    // Unlike the empty save above, this result need not be empty: it has to lose the name and lead
    // to the same table as the junk.
    const std::string kept = cleaned_save(junk, "ALICE", key);
    EXPECT_EQ(kept.find("BOB"), std::string::npos) << kept;
    EXPECT_EQ(launch_with(kept), launch_with(junk));
}

// A run of a machine whose table holds other people's names, then the player's: what is kept
// replays to the same end, and the names typed into the name dialog are the player's alone.
TEST(WatchableRun, KeepsARunThatReplaysTheSameWithoutTheOtherNames) {
    const Verifier verifier{Settings{}, Limits{}};
    const RunPost& made = testing::shared_table_run();
    // Without a score and a BOB in the save, the checks further down would pass without proving
    // anything.
    ASSERT_GT(made.score, 0);
    ASSERT_NE(made.save.find("BOB"), std::string::npos);
    const std::string body = run_post_json(made);
    const Verified v = verifier.verify(body);
    ASSERT_EQ(v.verdict, Verdict::accepted) << verdict_code(v.verdict);

    const auto kept = watchable_run(verifier, body, v);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(is_watch_id(kept->id));
    EXPECT_EQ(kept->id, watch_id_of(kept->text));
    RunPost served;
    ASSERT_TRUE(parse_run_post(kept->text, verifier.limits(), served));
    for (const char* secret : {"BOB", "MUM", "DAD"}) EXPECT_EQ(served.save.find(secret), std::string::npos) << secret;
    EXPECT_EQ(served.name, "ALICE");
    // Starts from the parsed kept text, not from `made`, so it fails if the cleaning took away
    // something the replay needs.
    const Verified again = verifier.verify(served);
    EXPECT_EQ(again.verdict, Verdict::accepted);
    EXPECT_EQ(again.score, v.score);
    EXPECT_EQ(again.name, "ALICE");
}

TEST(WatchableRun, TheNameDialogsAnswersAreCleanedAndOnlyTheOwnNameStays) {
    RunPost post;
    const auto answer = [](std::string text) {
        RecordedEvent r;
        r.event.type = InputEvent::Type::dialog;
        r.event.answer.ok = true;
        r.event.answer.text = std::move(text);
        return r;
    };
    // A stranger's name, the own name with blanks and a control character, an empty answer, and
    // the own name as it is. The empty one becomes 4TX too, and no event may be dropped.
    post.events = {answer("BOB\x02"), answer("  ALICE\x01"), answer(""), answer("ALICE")};
    post.name = "ALICE\x01";
    const RunPost kept = cleaned_run(post, "ALICE", key);
    ASSERT_EQ(kept.events.size(), 4u);
    EXPECT_EQ(kept.name, "ALICE");
    const char* want[] = {"4TX", "ALICE", "4TX", "ALICE"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(kept.events[i].event.answer.text, want[i]) << i;
}

TEST(WatchId, NamesTheTextAndTakesOnlyItsOwnSpelling) {
    EXPECT_NE(watch_id_of("a"), watch_id_of("b"));
    EXPECT_TRUE(is_watch_id(watch_id_of("")));
    // After the empty text and the path, each entry breaks one rule: capital letters, 31
    // characters, 33 characters, and a percent sign among 32.
    for (const char* bad : {"", "../../etc/passwd", "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                            "0123456789abcdef0123456789abcdef0", "0123456789abcdef%123456789abcdef"})
        EXPECT_FALSE(is_watch_id(bad)) << bad;
}

TEST(BoardPage, TheWatchPageGoesInAsAnAttributesTextOnly) {
    const std::string page = board_page(R"(https://play.example/watch.html?a=1&b="><script>x</script>)");
    EXPECT_NE(page.find(R"(content="https://play.example/watch.html?a=1&amp;b=&quot;&gt;&lt;script&gt;x&lt;/script&gt;")"),
              std::string::npos);
    // Looks for the tag together with its x, since the page may have script tags of its own.
    EXPECT_EQ(page.find("<script>x"), std::string::npos);
    EXPECT_NE(board_page("").find(R"(<meta name="watch-page" content="">)"), std::string::npos);
}

}  // namespace
}  // namespace plk::server
