/*
 * Puts the SQLite and PostgreSQL stores through the same checks, so that the server can rely on
 * either behaving alike. What differs between them, making a target, opening it and running SQL on
 * it, is bundled in a Backend that the Stores fixture takes as its parameter. The tests of entries
 * work through the open store. The tests of the schema close it, reopen the same target with
 * another list of steps and look at the outcome through direct SQL. The last test needs no working
 * store: it checks the reasons given when opening fails.
 */
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <vector>

#include "server/store.hpp"
#include "server/tests/postgres_cluster.hpp"

namespace plk::server {
namespace {

// Each store as the server opens it: SQLite in a fresh file, PostgreSQL in a fresh database of
// a private cluster. `target` is the file or the connection string; `exec` runs SQL on it
// behind the store's back, as an older server or an operator would have.
struct Backend {
    // Serves as the test suffix, and tells one test which of a step's two SQL texts to run.
    const char* name;
    // An empty result means that this backend cannot be used here, with the reason in `why`.
    std::function<std::string(std::string& why)> fresh_target;
    // The steps are a parameter so that a test can play an older or a newer build on the same
    // target. Null means failure, with the reason in `why`.
    std::function<std::unique_ptr<ScoreStore>(const std::string& target, std::span<const SchemaStep>, std::string& why)>
        open;
    std::function<bool(const std::string& target, const std::string& sql)> exec;
};

std::string sqlite_target(std::string&) {
    static int n = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("plinkora-store-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + ".db");
    // A leftover of an earlier process with the same id would make the target anything but fresh.
    std::filesystem::remove(path);
    return path.string();
}

bool sqlite_exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Needed after a failed open too, since sqlite3_open usually hands out a handle even then;
    // closing a null one does nothing.
    sqlite3_close(db);
    return ok;
}

std::string postgres_target(std::string& why) {
    auto& cluster = testing::PostgresCluster::shared();
    // Tells a cluster that is not there, which has its own reason, from one that runs but could
    // not make a database.
    if (cluster.conninfo().empty()) {
        why = cluster.why();
        return {};
    }
    const std::string conninfo = cluster.fresh_database();
    if (conninfo.empty()) why = "no database could be made in the private cluster";
    return conninfo;
}

bool postgres_exec(const std::string& conninfo, const std::string& sql) {
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    // Both statuses count as success: statements such as UPDATE give the first, a SELECT gives the
    // second. After a failed connection neither comes, so the result is false.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    PQfinish(c);
    return ok;
}

// Found by googletest through the argument's namespace; without it, a failing test would print the
// parameter as raw bytes.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// The lambdas bring the two open functions, whose arguments differ in order and number, to the one
// signature of Backend.
const Backend backends[] = {
    {"sqlite", sqlite_target,
     [](const std::string& t, std::span<const SchemaStep> steps, std::string& why) {
         return open_sqlite_store(t, why, steps);
     },
     sqlite_exec},
    {"postgres", postgres_target,
     [](const std::string& t, std::span<const SchemaStep> steps, std::string& why) {
         return open_postgres_store(t, 2, why, steps);
     },
     postgres_exec},
};

class Stores : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string why;
        target = GetParam().fresh_target(why);
        // Only a missing target skips the test. A target that exists but does not open is a
        // failure, reported two lines below.
        if (target.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
        store = GetParam().open(target, schema_steps(), why);
        ASSERT_TRUE(store) << why;
    }
    std::unique_ptr<ScoreStore> reopen(std::span<const SchemaStep> steps, std::string& why) {
        // The old store is closed first, so that its connection cannot hold locks while the schema
        // steps run. If the new open fails, `store` stays null.
        store.reset();
        return GetParam().open(target, steps, why);
    }
    std::string target;
    std::unique_ptr<ScoreStore> store;
};

Entry entry(const std::string& id, const std::string& name, std::int64_t score, const std::string& mode = "desktop") {
    // The last two fields stay empty, which makes an entry without a run to watch; tests that want
    // one set watch_id and run themselves.
    return {id, mode, name, score, "build", 1000, {}, {}};
}

TEST_P(Stores, RanksBestFirstWithSharedRanksForEqualScores) {
    ASSERT_EQ(store->add(entry("a", "ANN", 50)), AddResult::stored);
    ASSERT_EQ(store->add(entry("b", "BOB", 80)), AddResult::stored);
    ASSERT_EQ(store->add(entry("c", "CY", 50)), AddResult::stored);
    ASSERT_EQ(store->add(entry("d", "DEE", 10)), AddResult::stored);
    ASSERT_EQ(store->add(entry("e", "ANN", 90, "phone")), AddResult::stored);
    // The desktop scores 80, 50, 50 and 10 get the ranks 1, 2, 2 and 4: the tie shares a rank and
    // the next one is skipped. The 90 on the phone board must not push anyone down.
    const auto top = store->top("desktop", 100);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].name, "BOB");
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(top[2].rank, 2);
    EXPECT_EQ(top[3].rank, 4);
    EXPECT_EQ(store->top("desktop", 2).size(), 2u);
    const auto ann = store->rank("desktop", "ANN");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->score, 50);
    EXPECT_EQ(ann->rank, 2);
    EXPECT_EQ(store->rank("phone", "ANN")->rank, 1);
    EXPECT_FALSE(store->rank("desktop", "NOBODY"));
}

TEST_P(Stores, KeepsOneEntryForARunSentTwice) {
    ASSERT_EQ(store->add(entry("same", "ANN", 50)), AddResult::stored);
    // The id of the run decides, and a repeat is an ordinary result of its own, not an error.
    EXPECT_EQ(store->add(entry("same", "ANN", 50)), AddResult::duplicate);
    EXPECT_EQ(store->count(), 1);
}

TEST_P(Stores, TakesHostileTextAsPlainValues) {
    // Quotes that could end a literal, the wildcards of LIKE, and the placeholder spellings of
    // both databases.
    const std::string names[] = {"'); DROP TABLE scores;--", "\" OR 1=1 --", "%_\\", "$1", "?1"};
    int i = 0;
    // The counter gives the ids 0h to 4h, so that none is taken for a duplicate.
    for (const std::string& n : names) ASSERT_EQ(store->add(entry(std::to_string(i++) + "h", n, 5)), AddResult::stored) << n;
    EXPECT_EQ(store->count(), 5);
    for (const std::string& n : names) {
        // Looking each name up again shows that it was stored unchanged and is compared as a
        // whole: "%_\" must find itself and not match as a pattern.
        const auto r = store->rank("desktop", n);
        ASSERT_TRUE(r) << n;
        EXPECT_EQ(r->name, n);
    }
    // Pasted into the SQL text, this mode would be true for every row; as a value it matches none.
    EXPECT_TRUE(store->top("' OR '1'='1", 100).empty());
}

// The steps of this build, then the test's own.
std::vector<SchemaStep> steps_and(std::initializer_list<SchemaStep> more) {
    std::vector<SchemaStep> all(schema_steps().begin(), schema_steps().end());
    all.insert(all.end(), more);
    return all;
}

TEST_P(Stores, RunsEachSchemaStepOnceInOrderAndKeepsTheEntries) {
    ASSERT_EQ(store->add(entry("a", "ANN", 50)), AddResult::stored);
    // Counted from the last step of the build, so the test goes on working when steps are added.
    const int next = schema_steps().back().version + 1;
    // Each step fails if run twice or out of order.
    const auto steps = steps_and({{next, "a note", "ALTER TABLE scores ADD COLUMN note TEXT",
                                   "ALTER TABLE scores ADD COLUMN note TEXT"},
                                  {next + 1, "the note filled", "UPDATE scores SET note = 'n' || name",
                                   "UPDATE scores SET note = 'n' || name"}});
    // The first round applies both steps; the second must find them recorded as done, as adding
    // the column again would fail.
    for (int open = 0; open < 2; ++open) {
        std::string why;
        store = reopen(steps, why);
        ASSERT_TRUE(store) << "open " << open << ": " << why;
    }
    EXPECT_EQ(store->count(), 1);
    // The second step ran once, after the first.
    ASSERT_TRUE(GetParam().exec(target, "UPDATE scores SET score = 51 WHERE note = 'nANN'"));
    // An UPDATE that matches no row succeeds as well, so the new score is the real proof that the
    // note was filled with 'nANN'.
    EXPECT_EQ(store->rank("desktop", "ANN")->score, 51);
    EXPECT_TRUE(GetParam().exec(target, "INSERT INTO scores (run_id, mode, name, score, build, frames, note)"
                                        " VALUES ('b', 'desktop', 'BOB', 1, 'x', 1, 'ok')"));
    // Back to this build's steps: a database of a newer schema is refused, and says why.
    std::string why;
    // This open closes the store and fails, so nothing may use `store` after it.
    EXPECT_FALSE(reopen(schema_steps(), why));
    EXPECT_NE(why.find("newer"), std::string::npos) << why;
}

TEST_P(Stores, AFailedStepLeavesTheDatabaseAsItWas) {
    ASSERT_EQ(store->add(entry("a", "ANN", 50)), AddResult::stored);
    const int next = schema_steps().back().version + 1;
    // The good step comes first on purpose: it has taken effect by the time the second fails, so
    // there is something to undo.
    const auto steps = steps_and({{next, "a good column", "ALTER TABLE scores ADD COLUMN good TEXT",
                                   "ALTER TABLE scores ADD COLUMN good TEXT"},
                                  {next + 1, "a broken step", "ALTER TABLE no_such_table ADD COLUMN x TEXT",
                                   "ALTER TABLE no_such_table ADD COLUMN x TEXT"}});
    std::string why;
    EXPECT_FALSE(reopen(steps, why));
    // The reason must name the step that failed as well as what the database said about it.
    EXPECT_NE(why.find("a broken step"), std::string::npos) << why;
    EXPECT_NE(why.find("no_such_table"), std::string::npos) << "the library's reason: " << why;
    // Not even the good step of the failed migration stayed; the old build still opens it.
    EXPECT_FALSE(GetParam().exec(target, "SELECT good FROM scores"));
    // Had the failed attempt left its version number behind, this open would be refused as a newer
    // schema.
    store = reopen(schema_steps(), why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->count(), 1);
    EXPECT_TRUE(store->healthy());
}

// A board an older server made holds the first step's tables and no schema_version; its
// entries stay, with no run to watch, and new ones keep theirs.
TEST_P(Stores, TakesOverADatabaseMadeBeforeTheSchemaWasVersioned) {
    // The database that SetUp opened already has every step, so the test drops it and takes a
    // second, untouched one.
    store.reset();
    std::string why;
    target = GetParam().fresh_target(why);
    ASSERT_FALSE(target.empty()) << why;
    const SchemaStep& first = schema_steps().front();
    // Running the first step by hand creates its tables without any record of a version.
    ASSERT_TRUE(GetParam().exec(target, std::string(GetParam().name) == "sqlite" ? first.sqlite : first.postgres));
    ASSERT_TRUE(GetParam().exec(target, "INSERT INTO scores (run_id, mode, name, score, build, frames)"
                                        " VALUES ('old', 'desktop', 'OLD', 7, 'x', 1)"));
    store = reopen(schema_steps(), why);
    ASSERT_TRUE(store) << why;
    EXPECT_EQ(store->count(), 1);
    EXPECT_EQ(store->rank("desktop", "OLD")->score, 7);

    Entry kept = entry("new", "NEW", 90);
    kept.watch_id = std::string(32, 'a');
    kept.run = "{}";
    ASSERT_EQ(store->add(kept), AddResult::stored);
    const auto top = store->top("desktop", 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].watch_id, kept.watch_id);
    EXPECT_EQ(top[1].name, "OLD");
    // An entry from before has an empty id, not an error, so the board can show it without a link.
    EXPECT_EQ(top[1].watch_id, "");
    EXPECT_TRUE(store->watch(kept.watch_id));
}

TEST_P(Stores, KeepsARunToWatchWithItsEntryAndNoneForAnEntryWithout) {
    Entry kept = entry("k", "ANN", 70);
    kept.watch_id = "0123456789abcdef0123456789abcdef";
    kept.run = R"({"name":"ANN"})";
    ASSERT_EQ(store->add(kept), AddResult::stored);
    ASSERT_EQ(store->add(entry("n", "BOB", 60)), AddResult::stored);
    const auto top = store->top("desktop", 100);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].watch_id, kept.watch_id);
    EXPECT_EQ(top[1].watch_id, "");
    const auto run = store->watch(kept.watch_id);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->run, kept.run);
    EXPECT_EQ(run->name, "ANN");
    EXPECT_EQ(run->score, 70);
    EXPECT_EQ(run->mode, "desktop");
    // Stored just now, in seconds since 1970.
    EXPECT_NEAR(static_cast<double>(run->created), static_cast<double>(std::time(nullptr)), 600);
    // The empty id matters most: BOB's entry has no run and an empty watch id, and asking for ""
    // must not find it.
    for (const char* other : {"", "ffffffffffffffffffffffffffffffff", "' OR '1'='1"}) EXPECT_FALSE(store->watch(other)) << other;
}

// Runs each test of the fixture once for every row of `backends`, with the row's name as the
// suffix.
INSTANTIATE_TEST_SUITE_P(Backends, Stores, ::testing::ValuesIn(backends),
                         [](const auto& info) { return std::string(info.param.name); });

// A store that cannot open says which database and why, in the library's words, and never the
// password.
TEST(StoreErrors, NameTheDatabaseAndTheReason) {
    std::string why;
    // SQLite creates a missing file but not a missing directory, so this cannot be opened whatever
    // rights the test has.
    const std::string missing = "/nonexistent-plinkora-dir/scores.db";
    EXPECT_FALSE(open_sqlite_store(missing, why));
    EXPECT_NE(why.find(missing), std::string::npos) << why;
    EXPECT_NE(why.find("unable to open database file"), std::string::npos) << why;

    const auto not_db = std::filesystem::temp_directory_path() / ("plinkora-not-db-" + std::to_string(getpid()));
    // Long enough to be read as a header, but without SQLite's own. The temporary stream closes
    // here, so the bytes are in the file before the store opens it.
    std::ofstream(not_db) << std::string(4096, 'x');
    EXPECT_FALSE(open_sqlite_store(not_db.string(), why));
    EXPECT_NE(why.find("file is not a database"), std::string::npos) << why;
    std::filesystem::remove(not_db);

    const std::string secret = "Sec7etPassw0rd";
    // The first two strings parse and fail to connect, at a socket directory and at a port. The
    // last two do not parse: one has a word without a value, the other a quote that is not closed.
    const struct {
        std::string conninfo, names;
    } cases[] = {
        {"host=/nonexistent-plinkora-socket dbname=scores user=ann password=" + secret, "/nonexistent-plinkora-socket"},
        {"postgresql://ann:" + secret + "@127.0.0.1:1/scores?connect_timeout=5", "127.0.0.1 port 1"},
        {"host=/x password=" + secret + " nonsense", "does not parse"},
        {"host=/x password='" + secret, "does not parse"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(open_postgres_store(c.conninfo, 1, why));
        // The parse errors are the delicate ones, since quoting the faulty text would give the
        // password away.
        EXPECT_EQ(why.find(secret), std::string::npos) << why;
        EXPECT_NE(why.find(c.names), std::string::npos) << why;
        // libpq ends its messages with a line break and may use several lines; the reason has to
        // fit on one.
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace plk::server
