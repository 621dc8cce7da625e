// The server binary against clients that try to take it down or hold it up: bodies without
// end, clients that send slowly, many connections from one place, signals at any moment.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "server/tests/postgres_cluster.hpp"
#include "server/tests/runs.hpp"
#include "server/tests/server_process.hpp"

namespace plk::server {
namespace {

using namespace std::chrono_literals;
using testing::connect_from;
using testing::read_response;
using testing::send_all;
using testing::ServerProcess;
using testing::status_of_response;

// One request on a connection of its own from `from`; the whole response.
std::string ask(int port, const std::string& request, const std::string& from = "127.0.0.1",
                std::chrono::milliseconds limit = 5000ms) {
    const int fd = connect_from(from, port);
    // ask returns a value, so it cannot use gtest's ASSERT macros; a connection that fails comes
    // back as an empty answer and the caller's own check has to notice it.
    if (fd < 0) return {};
    // The result of the send is not looked at: a server may answer before it has taken the whole
    // request, as with a connection over the cap, and the callers judge only the response.
    send_all(fd, request);
    std::string got = read_response(fd, limit);
    close(fd);
    return got;
}

std::string get(const std::string& path, const std::string& extra_headers = "") {
    // Each string in extra_headers must bring its own CRLF, since the last one here is the blank
    // line that ends the headers. "Connection: close" keeps these one-off requests from leaving
    // idle connections that would count against the caps.
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extra_headers + "\r\n";
}

// The server closes the connection within `limit` (whatever it says first).
bool closed_by_server(int fd, std::chrono::milliseconds limit) {
    // The end is fixed once, so bytes that keep arriving cannot stretch the limit.
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The time left is tested before poll sees it, because a negative timeout would make poll
        // wait without end. A timeout or a poll error counts as "not closed".
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const auto n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero is an orderly end of the stream, and an error such as a reset counts as closed too.
        // Data that was read is thrown away and the loop goes on, so a farewell response before
        // the close does not end the wait.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
}

std::string chunked(const std::string& data) {
    std::ostringstream s;
    // The size line of a chunk is hexadecimal: 4096 bytes go out under "1000". Empty data would
    // give "0\r\n\r\n", which ends a chunked body, so callers pass at least one byte and add that
    // end themselves.
    s << std::hex << data.size() << "\r\n" << data << "\r\n";
    return s.str();
}

TEST(HostileClients, EveryBodyIsCutOffAtTheLimitHoweverItIsFramed) {
    // The test posts thirteen times from one address (four cases, eight floods, one real run), so
    // a submission limit must not answer in place of the 413 and 201 it looks for.
    ServerProcess server({"--max-body", "65536", "--submit-rate", "0"});
    ASSERT_TRUE(server.started()) << server.err();
    const std::string post = "POST /api/runs HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string head;
        std::string piece;  // sent again and again until the server answers or closes
    };
    // The bodies differ in what gives their size away. The first declares 100 MiB up front; the
    // one-byte chunks cost 6 bytes on the wire for each byte of body, so 65536 bytes of body take
    // 393216 sent; the last declares a chunk of 0xfffffffff bytes, and its pieces are therefore
    // plain data without chunk framing.
    const Case cases[] = {
        {"a declared length over the limit", post + "Content-Length: 104857600\r\n\r\n", std::string(4096, 'x')},
        {"chunked in 4 KiB chunks", post + "Transfer-Encoding: chunked\r\n\r\n", chunked(std::string(4096, 'x'))},
        {"chunked in one-byte chunks", post + "Transfer-Encoding: chunked\r\n\r\n", chunked("x")},
        {"one chunk declared huge", post + "Transfer-Encoding: chunked\r\n\r\nfffffffff\r\n", std::string(4096, 'x')},
    };
    for (const Case& c : cases) {
        const int fd = connect_from("127.0.0.1", server.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(send_all(fd, c.head));
        std::size_t sent = 0;
        // Up to 256 MiB; the server must have answered long before.
        while (sent < (256u << 20) && send_all(fd, c.piece)) {
            sent += c.piece.size();
            char b;
            // MSG_PEEK leaves the byte in the socket, so read_response below still gets the answer
            // from its first character; MSG_DONTWAIT lets the sending go on while there is none.
            if (recv(fd, &b, 1, MSG_DONTWAIT | MSG_PEEK) > 0) break;
        }
        const std::string answer = read_response(fd, 5000ms);
        close(fd);
        EXPECT_EQ(status_of_response(answer), 413) << c.what << ": " << answer.substr(0, 200);
        EXPECT_NE(answer.find("too_large"), std::string::npos) << c.what;
        // sent counts what the socket accepted, framing and bytes still in kernel buffers
        // included, so the bound lies far above the 64 KiB body limit.
        EXPECT_LT(sent, 32u << 20) << c.what << ": the server kept reading";
    }

    // Eight such bodies at once cost the server no more than their limits.
    std::vector<std::thread> floods;
    for (int i = 0; i < 8; ++i)
        floods.emplace_back([&] {
            const int fd = connect_from("127.0.0.1", server.port());
            send_all(fd, post + "Transfer-Encoding: chunked\r\n\r\n");
            const std::string piece = chunked(std::string(1 << 20, 'x'));
            // 128 pieces of 1 MiB from each of 8 threads make the GiB in all; a thread stops early
            // once the server has closed and send_all fails.
            for (int n = 0; n < 128 && send_all(fd, piece); ++n) {
            }
            close(fd);
        });
    // All floods must be over before the peak is read, or it could miss the worst moment.
    for (auto& t : floods) t.join();
    const long peak = server.peak_kib();
    EXPECT_GT(peak, 0);
    // Kept, those bodies would be a GiB. A sanitizer build keeps freed memory aside for a
    // while and its shadow counts too: it gets more room, still short of the bodies.
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, 900 * 1024) << "peak resident KiB";
#else
    EXPECT_LT(peak, 400 * 1024) << "peak resident KiB";
#endif

    // A body within the limit is taken however it is framed: a real run, sent chunked.
    const std::string run = run_post_json(testing::desktop_run());
    std::string body;
    // The run is cut into chunks of 1000 bytes, the last one shorter; the "0" chunk added in the
    // request ends the body.
    for (std::size_t at = 0; at < run.size(); at += 1000) body += chunked(run.substr(at, 1000));
    const std::string answer = ask(server.port(), post + "Transfer-Encoding: chunked\r\n\r\n" + body + "0\r\n\r\n");
    EXPECT_EQ(status_of_response(answer), 201) << answer;
}

TEST(HostileClients, SlowClientsNeitherStarveHonestReadsNorStayPastTheDeadline) {
    // With 4 threads against 200 unfinished requests, a server that gave a thread to each
    // connection would have none left for the reads below. The 25 reads come from one address, so
    // the read limit must stay out of the way.
    ServerProcess server({"--request-timeout", "4", "--threads", "4", "--read-rate", "0"});
    ASSERT_TRUE(server.started()) << server.err();
    // 200 clients from 20 addresses that start a submission and send a header line now and then,
    // and 8 kept-alive connections that went quiet.
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const int fd = connect_from("127.0.1." + std::to_string(1 + i / 10), server.port());
        ASSERT_GE(fd, 0) << i;
        // No blank line follows, so the server is still waiting for the end of the headers.
        ASSERT_TRUE(send_all(fd, "POST /api/runs HTTP/1.1\r\nHost: x\r\n"));
        slow.push_back(fd);
    }
    std::vector<int> idle;
    for (int i = 0; i < 8; ++i) {
        const int fd = connect_from("127.0.2.1", server.port());
        send_all(fd, "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(status_of_response(read_response(fd, 5000ms)), 200);
        idle.push_back(fd);
    }
    std::vector<double> waits_ms;
    // Taken after every slow client has connected and begun its request, so 4500 ms from here is
    // past the 4-second deadline for each of them.
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 25; ++round) {
        // The sends are unchecked because a slow client may already have been let go. The trickle
        // also shows that activity does not push the deadline back.
        for (const int fd : slow) send_all(fd, "X-Slow-" + std::to_string(round) + ": 1\r\n");
        const auto t0 = std::chrono::steady_clock::now();
        // A read that is starved for 3 seconds fails the status check below; the times themselves
        // are printed, not compared with a bound.
        const std::string answer = ask(server.port(), get("/api/top?mode=desktop"), "127.0.0.1", 3000ms);
        waits_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ASSERT_EQ(status_of_response(answer), 200) << "round " << round << " after " << waits_ms.back() << " ms";
        std::this_thread::sleep_for(100ms);
    }
    std::sort(waits_ms.begin(), waits_ms.end());
    std::cout << "honest reads with 200 slow clients: median " << waits_ms[waits_ms.size() / 2] << " ms, max "
              << waits_ms.back() << " ms\n";
    // By the deadline and a little more, every slow client has been told and let go.
    while (std::chrono::steady_clock::now() - start < 4500ms) std::this_thread::sleep_for(50ms);
    int let_go = 0;
    for (const int fd : slow) {
        // The bool adds 0 or 1, so let_go counts the connections that the server itself ended.
        let_go += closed_by_server(fd, 3000ms);
        close(fd);
    }
    EXPECT_EQ(let_go, 200);
    for (const int fd : idle) close(fd);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST(HostileClients, OneClientsConnectionsAreCappedAndIdleOnesGoWhenItIsBusy) {
    ServerProcess server({"--max-connections-per-client", "4", "--max-connections", "20"});
    ASSERT_TRUE(server.started()) << server.err();
    std::vector<int> mine;
    // These connections send nothing: the cap counts open connections, not requests, and four of
    // them fill it for this address.
    for (int i = 0; i < 4; ++i) mine.push_back(connect_from("127.0.3.1", server.port()));
    const std::string refused = ask(server.port(), get("/api/health"), "127.0.3.1");
    EXPECT_EQ(status_of_response(refused), 429) << refused;
    EXPECT_NE(refused.find("too_many_connections"), std::string::npos);
    EXPECT_EQ(status_of_response(ask(server.port(), get("/api/health"), "127.0.3.2")), 200) << "another client";
    close(mine.back());
    // The closed descriptor leaves the list, or the loop below would close its number again, which
    // may by then belong to another connection.
    mine.pop_back();
    // The server learns of the close in its own time; a place is free only once it has noticed.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(status_of_response(ask(server.port(), get("/api/health"), "127.0.3.1")), 200) << "a place freed";
    for (const int fd : mine) close(fd);

    // Kept-alive connections serve a second request while the server has room...
    std::vector<int> kept;
    for (int i = 0; i < 6; ++i) {
        // An address for each connection keeps the per-client cap of 4 out of this part, so only
        // the total matters.
        const int fd = connect_from("127.0.4." + std::to_string(i + 1), server.port());
        send_all(fd, "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_EQ(status_of_response(read_response(fd, 5000ms)), 200);
        kept.push_back(fd);
    }
    send_all(kept[0], "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(status_of_response(read_response(kept[0], 5000ms)), 200);
    // ...and are closed when connections crowd in, which are then served.
    std::vector<int> crowd;
    for (int i = 0; i < 10; ++i) {
        crowd.push_back(connect_from("127.0.5." + std::to_string(i + 1), server.port()));
        // The request is left unfinished on purpose: these connections are under way, not idle.
        // Six kept and ten new make 16, still below the limit of 20, so the idle ones must go
        // before the server is full.
        send_all(crowd.back(), "GET /api/health HTTP/1.1\r\n");
    }
    int dropped = 0;
    for (const int fd : kept) {
        dropped += closed_by_server(fd, 2000ms);
        close(fd);
    }
    EXPECT_EQ(dropped, 6);
    for (const int fd : crowd) {
        // The missing Host line and the blank line complete the request begun above, which shows
        // that the crowd kept its places while the idle connections lost theirs.
        send_all(fd, "Host: x\r\n\r\n");
        EXPECT_EQ(status_of_response(read_response(fd, 5000ms)), 200);
        close(fd);
    }
}

TEST(Signals, TheFirstSigtermStopsItAtAnyMomentAndFinishesTheRequestUnderWay) {
    // Signals at moments spread over the start-up, before the server listens and after: each
    // stops it, by the default action before its handler is in place (status 128 + 15) or
    // through the handler (status 0); none is ignored.
    for (int i = 0; i < 60; ++i) {
        // NoWait hands back the process without waiting for it to listen, so the delays of 0 to 59
        // ms below can fall inside the start-up.
        ServerProcess server(ServerProcess::NoWait{}, {});
        std::this_thread::sleep_for(std::chrono::microseconds(i * 1000));
        const int status = server.stop(SIGTERM, 5000ms);
        EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << "signal " << i << " ms after the start: " << status;
    }

    ServerProcess server({"--submit-rate", "0"});
    ASSERT_TRUE(server.started()) << server.err();
    const std::string body = run_post_json(testing::desktop_run());
    const int fd = connect_from("127.0.0.1", server.port());
    // Content-Length announces the whole body but only half is sent, so the request is certain to
    // be unfinished when the signal comes.
    send_all(fd, "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                     body.substr(0, body.size() / 2));
    std::this_thread::sleep_for(100ms);
    // The signal is sent directly because stop also collects the exit status, and the server has
    // to live on here until it has the second half.
    kill(server.pid(), SIGTERM);
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(connect_from("127.0.0.1", server.port()), 0) << "a new connection after the signal";
    send_all(fd, body.substr(body.size() / 2));
    const std::string answer = read_response(fd, 10000ms);
    close(fd);
    EXPECT_EQ(status_of_response(answer), 201) << answer;
    // Signal 0 delivers nothing, so the clean exit has to come from the one SIGTERM above.
    EXPECT_EQ(server.stop(0, 5000ms), 0);
    EXPECT_NE(server.out().find("POST /api/runs 201"), std::string::npos) << server.out();
}

TEST(Hosting, ASecondServerOnATakenPortRefusesToStart) {
    ServerProcess first({});
    ASSERT_TRUE(first.started()) << first.err();
    const std::string db = ::testing::TempDir() + "plinkora-second-" + std::to_string(getpid()) + ".db";
    std::string out, err;
    EXPECT_EQ(testing::run_server_binary({"--port", std::to_string(first.port()), "--sqlite", db}, out, err), 2);
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    EXPECT_NE(err.find(std::to_string(first.port())), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(status_of_response(ask(first.port(), get("/api/health"))), 200);
    // SQLite may leave its write-ahead log and shared-memory file beside the database; removing
    // one that does not exist does no harm.
    for (const char* s : {"", "-wal", "-shm"}) std::remove((db + s).c_str());
}

TEST(Hosting, LogsALinePerRequestAndReadsForwardedForOnlyFromATrustedProxy) {
    ServerProcess server({"--trusted-proxy", "127.0.6.1", "--submit-burst", "2"});
    ASSERT_TRUE(server.started()) << server.err();
    const std::string forged = "X-Forwarded-For: 203.0.113.7\r\n";
    EXPECT_EQ(status_of_response(ask(server.port(), get("/api/health", forged), "127.0.0.1")), 200);
    // The last address is the one the nearest proxy adds, while those before it are the client's
    // own claim; the log check below therefore expects 203.0.113.9.
    EXPECT_EQ(status_of_response(ask(server.port(), get("/api/health", "X-Forwarded-For: 198.51.100.1, 203.0.113.9\r\n"),
                                     "127.0.6.1")),
              200);
    EXPECT_EQ(status_of_response(ask(server.port(), get("/api/health", "X-Forwarded-For: not-an-address\r\n"), "127.0.6.1")),
              200);
    // The path carries an encoded newline and escape character, to see what the log makes of them.
    EXPECT_EQ(status_of_response(ask(server.port(), get("/a%0A%1b[31mb"))), 404);
    // The limits count the forwarded client behind the proxy, and the peer otherwise.
    const auto submit = [&](const std::string& from, const std::string& who) {
        const std::string junk = "{}";
        return status_of_response(ask(server.port(),
                                      "POST /api/runs HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Forwarded-For: " +
                                          who + "\r\nContent-Length: 2\r\n\r\n" + junk,
                                      from));
    };
    // "{}" is no run and gets 400, yet it uses up the burst of 2 all the same, so the third from
    // the same forwarded client is refused. Another forwarded client behind the same proxy has a
    // count of its own.
    EXPECT_EQ(submit("127.0.6.1", "192.0.2.1"), 400);
    EXPECT_EQ(submit("127.0.6.1", "192.0.2.1"), 400);
    EXPECT_EQ(submit("127.0.6.1", "192.0.2.1"), 429);
    EXPECT_EQ(submit("127.0.6.1", "192.0.2.2"), 400);
    for (const char* who : {"192.0.2.10", "192.0.2.11"}) EXPECT_EQ(submit("127.0.7.1", who), 400);
    EXPECT_EQ(submit("127.0.7.1", "192.0.2.12"), 429) << "rotating the header from outside changes nothing";
    // Stopping first completes the log, its closing line included, before it is taken apart.
    EXPECT_EQ(server.stop(SIGTERM), 0);

    std::vector<std::string> lines;
    std::istringstream in(server.out());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The fixed indexes below rely on this: 12 lines less the first and last leave at least 10
    // requests, and the highest index used is 6.
    ASSERT_GE(lines.size(), 12u) << server.out();
    EXPECT_TRUE(lines.front().starts_with("plinkora-server " PLINKORA_VERSION ": http://127.0.0.1:")) << lines.front();
    EXPECT_NE(lines.front().find("store SQLite /"), std::string::npos) << lines.front();
    EXPECT_EQ(lines.back(), "plinkora-server: stopped");
    const std::regex request(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ (\S+) (GET|POST) (\S+) (\d{3}) \d+\.\dms (\S+))");
    std::vector<std::string> clients, paths, codes;
    // The first and last lines are the server's own, so clients[0] comes from lines[1] and each
    // index follows the order of the requests above.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::smatch m;
        // The whole line has to match, so a path that managed to break a line in two would fail
        // here.
        ASSERT_TRUE(std::regex_match(lines[i], m, request)) << lines[i];
        clients.push_back(m[1]);
        paths.push_back(m[3]);
        codes.push_back(m[5]);
    }
    EXPECT_EQ(clients[0], "127.0.0.1") << "X-Forwarded-For from an untrusted peer is not read";
    EXPECT_EQ(clients[1], "203.0.113.9");
    EXPECT_EQ(clients[2], "127.0.6.1") << "garbage forwarded is not believed";
    EXPECT_EQ(paths[3], "/a%250A%251b[31mb") << "a path from outside is written as inert text";
    EXPECT_EQ(codes[3], "not_found");
    EXPECT_EQ(codes[6], "rate_limited");
}

TEST(Hosting, HealthChecksTheStoreAndVersionNamesTheBuild) {
    const std::string db = ::testing::TempDir() + "plinkora-health-" + std::to_string(getpid()) + ".db";
    {
        ServerProcess server({"--sqlite", db});
        ASSERT_TRUE(server.started()) << server.err();
        const std::string ok = ask(server.port(), get("/api/health"));
        EXPECT_EQ(status_of_response(ok), 200) << ok;
        EXPECT_NE(ok.find("\"build\""), std::string::npos);
        // The file replaced behind its back by one with no board in it.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        // The server still has the file open and its process is well, so only a health check that
        // really queries the board can notice the loss.
        EXPECT_EQ(sqlite3_exec(handle, "DROP TABLE scores", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
        const std::string down = ask(server.port(), get("/api/health"));
        EXPECT_EQ(status_of_response(down), 503) << down;
        EXPECT_NE(down.find("store_unavailable"), std::string::npos);
    }
    // The inner block has ended the server by now, so its files are no longer in use.
    for (const char* s : {"", "-wal", "-shm"}) std::remove((db + s).c_str());
    std::string out, err;
    EXPECT_EQ(testing::run_server_binary({"--version"}, out, err), 0);
    EXPECT_TRUE(out.starts_with("plinkora-server " PLINKORA_VERSION " (verifies plinkora-")) << out;
    EXPECT_EQ(testing::run_server_binary({"--help"}, out, err), 0);
    for (const char* option : {"--trusted-proxy", "--request-timeout", "--max-connections-per-client", "--db",
                               "PLINKORA_PG_CONNINFO", "SIGTERM", "/api/health"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(Hosting, StartsOnPostgresAgainAndAgainWithoutANotice) {
    auto& cluster = testing::PostgresCluster::shared();
    const std::string conninfo = cluster.fresh_database();
    if (conninfo.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << cluster.why();
    // Both starts use the same database: the first finds it empty, the second finds what the first
    // created. PostgreSQL sends a notice when "IF NOT EXISTS" meets an existing table, and libpq
    // prints notices to stderr by default.
    for (int start = 0; start < 2; ++start) {
        ServerProcess server({"--db", "postgres"}, {"PLINKORA_PG_CONNINFO=" + conninfo});
        ASSERT_TRUE(server.started()) << server.err();
        EXPECT_NE(server.out().find("store PostgreSQL database plinkora_test_"), std::string::npos) << server.out();
        EXPECT_EQ(server.stop(SIGTERM), 0);
        // Read after the stop, so it covers the server's whole life from start to exit.
        EXPECT_EQ(server.err(), "") << "start " << start;
    }
}

}  // namespace
}  // namespace plk::server
