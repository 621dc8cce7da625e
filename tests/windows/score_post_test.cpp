// Posts to a score server through WinHTTP, https with the system's certificates, against two
// loopback servers that tools/windows/run_tests.sh starts: one whose certificate it makes a root
// of the system's store for the run, one whose certificate nobody trusts.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/platform/score_service.hpp"
#include "runtime/sdl/http_post.hpp"
#include "runtime/sdl/score_client.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

TEST(WindowsScorePost, PostsOverHttpsWithTheSystemsCertificatesOnly) {
    const std::string url = env("PLK_TEST_HTTPS_URL"), untrusted = env("PLK_TEST_HTTPS_UNTRUSTED_URL");
    if (url.empty()) GTEST_SKIP() << "tools/windows/run_tests.sh starts the https servers this needs";
    std::string why;
    ASSERT_TRUE(check_server_address(url, HttpPost::has_tls(), why)) << why;

    // A certificate that the system does not trust: no answer at all, nothing sent in the clear.
    EXPECT_EQ(HttpPost(untrusted).post("/api/runs", "{\"run\":1}"), 0);

    HttpPost http(url);
    EXPECT_EQ(http.post("/api/runs", "{\"run\":1}"), 201);
    EXPECT_EQ(http.post("/api/runs", "not a run"), 400) << "the body arrives as it was sent";
    EXPECT_EQ(http.post("/api/runs", "{\"run\":\"" + std::string(300000, 'x') + "\"}"), 201);

    // The game's own way: the queue, the worker thread, the queue emptied once delivered.
    test::ScratchDir t;
    ScoreQueue queue(t.path() / "Plinkora.ini");
    ScoreClient client(url, queue);
    client.submit("{\"run\":2}");
    for (int i = 0; i < 1000 && !queue.pending().empty(); ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(queue.pending().empty());
    EXPECT_FALSE(client.offline());
}

}  // namespace
}  // namespace plk
#endif
