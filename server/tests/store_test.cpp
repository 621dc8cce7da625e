#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "server/store.hpp"
#include "server/tests/postgres_cluster.hpp"

namespace plk::server {
namespace {

// Each store as the server opens it: SQLite in a fresh file, PostgreSQL in a private cluster.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<ScoreStore>(std::string& why)> open;
};

std::unique_ptr<ScoreStore> fresh_sqlite(std::string& why) {
    static int n = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("plinkora-store-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + ".db");
    std::filesystem::remove(path);
    return open_sqlite_store(path.string(), why);
}

std::unique_ptr<ScoreStore> fresh_postgres(std::string& why) {
    auto& cluster = testing::PostgresCluster::shared();
    if (cluster.conninfo().empty()) {
        why = cluster.why();
        return nullptr;
    }
    const std::string conninfo = cluster.fresh_database();
    if (conninfo.empty()) {
        why = "no database could be made in the private cluster";
        return nullptr;
    }
    return open_postgres_store(conninfo, 2, why);
}

class Stores : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string why;
        store = GetParam().open(why);
        if (!store && std::string(GetParam().name) == "postgres")
            GTEST_SKIP() << "PostgreSQL tests skipped: " << why;
        ASSERT_TRUE(store) << why;
    }
    std::unique_ptr<ScoreStore> store;
};

Entry entry(const std::string& id, const std::string& name, std::int64_t score, const std::string& mode = "desktop") {
    return {id, mode, name, score, "build", 1000, {}, {}};
}

TEST_P(Stores, RanksBestFirstWithSharedRanksForEqualScores) {
    ASSERT_EQ(store->add(entry("a", "ANN", 50)), AddResult::stored);
    ASSERT_EQ(store->add(entry("b", "BOB", 80)), AddResult::stored);
    ASSERT_EQ(store->add(entry("c", "CY", 50)), AddResult::stored);
    ASSERT_EQ(store->add(entry("d", "DEE", 10)), AddResult::stored);
    ASSERT_EQ(store->add(entry("e", "ANN", 90, "phone")), AddResult::stored);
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
    EXPECT_EQ(store->add(entry("same", "ANN", 50)), AddResult::duplicate);
    EXPECT_EQ(store->count(), 1);
}

TEST_P(Stores, TakesHostileTextAsPlainValues) {
    const std::string names[] = {"'); DROP TABLE scores;--", "\" OR 1=1 --", "%_\\", "$1", "?1"};
    int i = 0;
    for (const std::string& n : names) ASSERT_EQ(store->add(entry(std::to_string(i++) + "h", n, 5)), AddResult::stored) << n;
    EXPECT_EQ(store->count(), 5);
    for (const std::string& n : names) {
        const auto r = store->rank("desktop", n);
        ASSERT_TRUE(r) << n;
        EXPECT_EQ(r->name, n);
    }
    EXPECT_TRUE(store->top("' OR '1'='1", 100).empty());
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
    for (const char* other : {"", "ffffffffffffffffffffffffffffffff", "' OR '1'='1"}) EXPECT_FALSE(store->watch(other)) << other;
}

INSTANTIATE_TEST_SUITE_P(Backends, Stores,
                         ::testing::Values(Backend{"sqlite", fresh_sqlite}, Backend{"postgres", fresh_postgres}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plk::server
