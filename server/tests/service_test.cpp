/*
 * Drives a running service over HTTP on loopback and checks both its answers and what ends up in
 * its store. Each test runs once on SQLite and once on PostgreSQL; SetUp opens a fresh store,
 * starts the service on it and points a client at the port it got. The tests post runs shared by
 * the whole binary, or edited copies of them that stand for retries and forgeries. Most then ask
 * the store for its count directly, so a refusal that stored something anyway would show. TearDown
 * takes things down in the reverse order, the service before the store it works on.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/service.hpp"
#include "server/tests/postgres_cluster.hpp"
#include "server/tests/launch_files.hpp"
#include "server/tests/runs.hpp"

namespace plk::server {
namespace {

using nlohmann::json;
using testing::desktop_run;
using testing::hostile_run;

enum class Db { sqlite, postgres };

// A running service on a free loopback port over a fresh store.
class ServiceTest : public ::testing::TestWithParam<Db> {
protected:
    // A skip returns from here with service_ and store_ still null, which is why TearDown tests
    // for the service before stopping it.
    void SetUp() override {
        std::string why;
        if (GetParam() == Db::postgres) {
            auto& cluster = testing::PostgresCluster::shared();
            const std::string conninfo = cluster.fresh_database();
            if (conninfo.empty())
                GTEST_SKIP() << "PostgreSQL tests skipped: "
                             << (cluster.why().empty() ? "no database in the private cluster" : cluster.why());
            store_ = open_postgres_store(conninfo, 4, why);
        } else {
            // The process id keeps test binaries running side by side apart, and the counter keeps
            // the tests of one binary apart.
            db_path_ = std::filesystem::temp_directory_path() /
                       ("plinkora-service-test-" + std::to_string(getpid()) + "-" + std::to_string(++made_) + ".db");
            // A file left by an earlier process with the same id would bring its entries into the
            // test.
            std::filesystem::remove(db_path_);
            store_ = open_sqlite_store(db_path_.string(), why);
        }
        ASSERT_TRUE(store_) << why;
        // 262144 bytes; the test of an oversized body sends exactly one more.
        config_.max_body_bytes = 256 * 1024;
        // The burst of 20 is what the flood test counts on. The other tests post eight times at
        // most, so they stay below it.
        config_.submit_limit = {20, 0.5};
        service_ = std::make_unique<Service>(config_, verifier_, *store_);
        // Port 0 lets the system pick a free one, so port() has its value for the client only
        // after this call.
        ASSERT_TRUE(service_->start("127.0.0.1", 0));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", service_->port());
        // A post is answered after its run has been replayed, which may take a while.
        client_->set_read_timeout(30, 0);
    }
    void TearDown() override {
        // The service was given the store by reference to the object, so it must have stopped
        // before the store is closed, and the store before its files go.
        if (service_) service_->stop();
        service_.reset();
        store_.reset();
        if (!db_path_.empty()) {
            std::error_code ec;
            // SQLite may leave its write-ahead log and shared-memory file beside the database.
            // With PostgreSQL db_path_ stays empty and there is nothing to remove.
            for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(db_path_.string() + s, ec);
        }
    }

    httplib::Result post(const std::string& body) { return client_->Post("/api/runs", body, "application/json"); }
    // Gives a null value when no answer came or the status was not 200, without trying to parse
    // the body.
    json top(const std::string& mode = "desktop") {
        const auto res = client_->Get(("/api/top?mode=" + mode).c_str());
        return res && res->status == 200 ? json::parse(res->body) : json();
    }
    // Every refusal says what went wrong in one code word and nothing else: no path, no trace.
    static void expect_plain_error(const httplib::Result& res, int status, const std::string& code) {
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, status);
        // Parsing without exceptions turns a body that is no JSON into a discarded value; the next
        // check then fails and prints the body.
        const json body = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << res->body;
        EXPECT_EQ(body.size(), 1u) << res->body;
        EXPECT_EQ(body.value("error", ""), code) << res->body;
    }

    static inline int made_ = 0;
    Verifier verifier_{Settings{}, Limits{}};
    ServiceConfig config_;
    std::filesystem::path db_path_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(ServiceTest, StoresAVerifiedDesktopRunAndShowsItOnTheBoard) {
    const RunPost& run = desktop_run();
    const auto res = post(run_post_json(run));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    const json stored = json::parse(res->body);
    EXPECT_EQ(stored["status"], "stored");
    EXPECT_EQ(stored["rank"], 1);

    const json board = top();
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["name"], "ALICE");
    EXPECT_EQ(board["entries"][0]["score"], run.score);
    // The boards of the two modes are separate: a desktop run must not appear among the phone
    // entries.
    EXPECT_TRUE(top("phone")["entries"].empty());

    const auto rank = client_->Get("/api/rank?mode=desktop&name=ALICE");
    ASSERT_TRUE(rank);
    EXPECT_EQ(json::parse(rank->body)["rank"], 1);
    expect_plain_error(client_->Get("/api/rank?mode=desktop&name=BOB"), 404, "no_entry");

    // Sent again (a retry after a lost answer): one entry still.
    const auto again = post(run_post_json(run));
    ASSERT_TRUE(again);
    // 200 in place of 201 is how the client can tell that the run was there already.
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(store_->count(), 1);

    const auto page = client_->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/api/top"), std::string::npos);
}

TEST_P(ServiceTest, KeepsOneEntryForSubmissionsThatPlayTheSame) {
    const RunPost& run = desktop_run();
    ASSERT_EQ(post(run_post_json(run))->status, 201);
    for (const testing::SamePlay& same : testing::same_play_edits()) {
        // Each edit works on a fresh copy, so the changes do not add up and a failure points to
        // one of them.
        RunPost edited = run;
        same.edit(edited);
        const auto res = post(run_post_json(edited));
        ASSERT_TRUE(res) << same.what;
        // The last edit renames the player to BOB and still has to get 200: the name does not make
        // a played run a new one.
        EXPECT_EQ(res->status, 200) << same.what << ": " << res->body;
    }
    EXPECT_EQ(store_->count(), 1);
    EXPECT_EQ(top()["entries"].size(), 1u);
}

TEST_P(ServiceTest, RefusesForgedTruncatedAndOversizedSubmissionsAndStoresNone) {
    RunPost forged = desktop_run();
    // Play and events stay as they were, so the replay arrives at a score 25 lower than the one
    // claimed.
    forged.score += 25;
    expect_plain_error(post(run_post_json(forged)), 422, "score_mismatch");
    const std::string body = run_post_json(desktop_run());
    expect_plain_error(post(body.substr(0, body.size() / 3)), 400, "malformed");
    // The content is no valid JSON either, so 413 in place of 400 shows that the size is judged
    // before the parsing.
    expect_plain_error(post(std::string(config_.max_body_bytes + 1, '{')), 413, "too_large");
    RunPost other_build = desktop_run();
    other_build.build = "plinkora-9.9.9-000000000000";
    expect_plain_error(post(run_post_json(other_build)), 409, "unknown_build");
    // The mode decodes to ' OR 1=1 and must be refused as an unknown mode, not passed on into a
    // query.
    expect_plain_error(client_->Get("/api/top?mode=%27%20OR%201%3D1"), 400, "unknown_mode");
    expect_plain_error(client_->Get("/no/such/../path"), 404, "not_found");
    EXPECT_EQ(store_->count(), 0);
}

TEST_P(ServiceTest, StoresAHostileNameOnlyAsTheGameCutAndCleanedIt) {
    const RunPost& run = hostile_run();
    const auto res = post(run_post_json(run));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    const json board = top();
    ASSERT_EQ(board["entries"].size(), 1u);
    // The first 16 characters end at the B of TABLE; taking out \x01, the fourth, leaves the 15
    // expected below.
    const std::string shown = board["entries"][0]["name"];
    // The game keeps 16 characters, a control character among them, which the board leaves out.
    EXPECT_EQ(shown, "<b>'); DROP TAB");
    EXPECT_EQ(shown, board_name(run.name));
    // The table is still there and still answers.
    EXPECT_EQ(store_->count(), 1);
}

TEST_P(ServiceTest, AFloodIsCutOffAndTheServiceStaysUp) {
    RunPost forged = desktop_run();
    forged.score = 1000000;
    const std::string body = run_post_json(forged);
    int limited = 0, refused = 0;
    for (int i = 0; i < 200; ++i) {
        // Odd rounds send a well-formed run with a false score, refused with 422 after the replay;
        // even rounds send cut-off JSON, refused with 400.
        const auto res = post(i % 2 ? body : "{\"name\":");
        ASSERT_TRUE(res) << "request " << i;
        limited += res->status == 429;
        refused += res->status == 422 || res->status == 400;
    }
    // The burst is served (and refused on its merits); the rest is turned away unread.
    EXPECT_GE(refused, 20);
    // 150 and not 180, because a few more requests may be let through while the loop runs.
    EXPECT_GE(limited, 150);
    EXPECT_EQ(store_->count(), 0);

    // Bodies that stop short, headers that never end, a connection dropped mid-body.
    for (const std::string& raw : {std::string("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n{\"na"),
                                  std::string("GET /api/top HTTP/1.1\r\nHost: x\r\nX-Long: ") + std::string(100000, 'a'),
                                  std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)}) {
        // A plain socket, because an HTTP client would not send such broken requests. The third
        // text is built with its length, as it holds zero bytes at which a C string would end.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(service_->port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_GT(send(fd, raw.data(), raw.size(), MSG_NOSIGNAL), 0);
        // Closed without reading an answer, so the service meets a peer that has gone in the
        // middle of a request.
        close(fd);
    }
    const auto health = client_->Get("/api/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_TRUE(top()["entries"].empty());
}

// A run on a machine others play on too: the board links it, and what is served of it is the
// player's taps and own name, the table's scores and no other name, and it replays to the score.
TEST_P(ServiceTest, ServesAKeptRunWithoutOtherPlayersNamesAndForever) {
    const RunPost& run = testing::shared_table_run();
    const auto res = post(run_post_json(run));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    const json board = top();
    ASSERT_EQ(board["entries"].size(), 1u);
    // An entry without a link gives an empty text here, which the length check then reports with
    // the whole board.
    const std::string id = board["entries"][0].value("run", "");
    ASSERT_EQ(id.size(), 32u) << board.dump();

    const auto got = client_->Get(("/api/runs/" + id).c_str());
    ASSERT_TRUE(got);
    ASSERT_EQ(got->status, 200) << got->body;
    EXPECT_NE(got->get_header_value("Cache-Control").find("immutable"), std::string::npos);
    const json kept = json::parse(got->body);
    EXPECT_EQ(kept["id"], id);
    EXPECT_EQ(kept["name"], "ALICE");
    EXPECT_EQ(kept["score"], run.score);
    EXPECT_EQ(kept["mode"], "desktop");
    // The lower bound catches a time that was left at zero.
    EXPECT_GT(kept["created"].get<std::int64_t>(), 1700000000);
    for (const char* secret : {"BOB", "MUM", "DAD"}) EXPECT_EQ(got->body.find(secret), std::string::npos) << secret;
    RunPost served;
    // The run sits in the answer as a JSON object, so it is written out again to go through the
    // same parser as a submission.
    ASSERT_TRUE(parse_run_post(kept["run"].dump(), verifier_.limits(), served));
    // The save is searched again after decoding, where no JSON escape can hide a name.
    for (const char* secret : {"BOB", "MUM", "DAD"}) EXPECT_EQ(served.save.find(secret), std::string::npos) << secret;
    const Verified again = verifier_.verify(served);
    EXPECT_EQ(again.verdict, Verdict::accepted);
    EXPECT_EQ(again.score, run.score);

    // An id is checked before any query; one that names no kept run is simply not there.
    for (const std::string& bad : std::vector<std::string>{"", "..%2F..%2Fetc%2Fpasswd", "%27%20OR%20%271%27%3D%271", id.substr(1), id + "0",
                                                            std::string(32, 'A')})
        expect_plain_error(client_->Get(("/api/runs/" + bad).c_str()), 400, "bad_request");
    // 32 zeros are a well-formed id, so this one gets as far as the lookup and gives 404, where
    // the malformed ones above give 400.
    expect_plain_error(client_->Get(("/api/runs/" + std::string(32, '0')).c_str()), 404, "no_run");
}

// The function gives each variant a readable suffix; googletest allows letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, ::testing::Values(Db::sqlite, Db::postgres),
                         [](const auto& info) { return info.param == Db::sqlite ? "sqlite" : "postgres"; });

}  // namespace
}  // namespace plk::server
