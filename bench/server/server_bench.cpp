// Figures of the score server (never part of the tests):
//   plinkora-server-bench verify [--runs N]
//       replays N made runs in-process on one thread: verifications and frames per CPU second
//   plinkora-server-bench load --port P [--submissions N] [--connections C] [--forged-every K]
//       sends N distinct made runs (every K-th forged by one point) to a running server on
//       127.0.0.1 from C connections at once: counts by answer, latency percentiles; the
//       runs are of seeds 1000, 1001, ... (--seed S: S, S + 1, ...), the same every time
//   plinkora-server-bench slow --port P [--slow N] [--reads R]
//       N slow clients trickling header lines while R honest board reads go one after another:
//       the reads' latency
//   plinkora-server-bench post --port P --seed S --name NAME
//       makes one run under NAME and posts it: the answer (for trying the board by hand)
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/run_maker.hpp"
#include "server/verifier.hpp"

namespace {

using namespace plk;
using namespace plk::server;

// Measures the score server in two ways, both fed by runs that make_runs builds before any clock
// starts. The verify mode calls the verifier directly on the main thread and divides by the CPU
// time of that thread, while the load mode posts the same kind of JSON bodies over HTTP and
// measures wall time. Worker threads share work through an atomic index and write results to slots
// sized beforehand, so they need no lock; results are read only after the threads are joined.
double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Distinct runs of varied length and score, made on several threads.
std::vector<RunPost> make_runs(int count, int threads, int first_seed = 1000) {
    std::vector<RunPost> runs(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < count;) {
                RunPlan plan;
                plan.seed = static_cast<std::uint64_t>(first_seed + i);
                plan.play_frames = 200 + (i * 37) % 700;
                plan.name = "P";
                plan.name += std::to_string(i);
                MadeRun made = make_run(plan);
                if (!made.ok) {
                    std::cerr << "run " << i << " did not end\n";
                    std::exit(1);
                }
                runs[static_cast<std::size_t>(i)] = std::move(made.post);
            }
        });
    for (auto& t : pool) t.join();
    return runs;
}

int verify_bench(int count) {
    const std::vector<RunPost> runs = make_runs(count, 8);
    const Verifier verifier(Settings{}, Limits{});
    // Bodies are serialised ahead of the timed loop so that the CPU figure covers verifying, not
    // JSON writing.
    std::vector<std::string> bodies;
    std::uint64_t frames = 0;
    for (const RunPost& r : runs) {
        bodies.push_back(run_post_json(r));
        frames += r.frames;
    }
    int accepted = 0;
    const double start = cpu_seconds();
    // The comparison adds 1 for an accepted run and 0 otherwise.
    for (const std::string& body : bodies) accepted += verifier.verify(body).verdict == Verdict::accepted;
    const double spent = cpu_seconds() - start;
    std::printf("verify: %d runs (%d accepted), %llu frames, mean %.0f frames a run, %.3f CPU s\n", count, accepted,
                static_cast<unsigned long long>(frames), static_cast<double>(frames) / count, spent);
    std::printf("verify: %.1f verifications per CPU second, %.0f replayed frames per CPU second\n", count / spent,
                static_cast<double>(frames) / spent);
    // Scales the measured frame rate to a fixed run length: 1,080,000 frames per CPU second would
    // print 100.0.
    std::printf("verify: a 10,800-frame run at this rate: %.1f verifications per CPU second\n",
                static_cast<double>(frames) / spent / 10800.0);
    // These runs are unaltered, so a single one not accepted makes the benchmark fail.
    return accepted == count ? 0 : 1;
}

int load_bench(int port, int submissions, int connections, int forged_every, int first_seed) {
    std::cerr << "making " << submissions << " runs...\n";
    std::vector<RunPost> runs = make_runs(submissions, 8, first_seed);
    std::vector<std::string> bodies;
    bodies.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (forged_every > 0 && i % static_cast<std::size_t>(forged_every) == 0) runs[i].score += 1;
        bodies.push_back(run_post_json(runs[i]));
    }
    std::vector<double> latency_ms(bodies.size());
    std::vector<int> status(bodies.size());
    std::atomic<std::size_t> next{0};
    std::cerr << "sending...\n";
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int c = 0; c < connections; ++c)
        pool.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            for (std::size_t i; (i = next++) < bodies.size();) {
                const auto t0 = std::chrono::steady_clock::now();
                const auto res = client.Post("/api/runs", bodies[i], "application/json");
                latency_ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                status[i] = res ? res->status : -1;
            }
        });
    for (auto& t : pool) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::map<int, int> by_status;
    for (const int s : status) ++by_status[s];
    std::sort(latency_ms.begin(), latency_ms.end());
    const auto pct = [&](double p) { return latency_ms[static_cast<std::size_t>(p * (latency_ms.size() - 1))]; };
    std::printf("load: %zu submissions from %d connections in %.2f s: %.0f a second\n", bodies.size(), connections, wall,
                static_cast<double>(bodies.size()) / wall);
    for (const auto& [s, n] : by_status)
        std::printf("load: status %d (%s): %d\n", s,
                    s == 201 ? "stored" : s == 200 ? "duplicate" : s == 422 ? "refused" : s == 429 ? "rate limited" : "other", n);
    std::printf("load: latency ms p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(0.5), pct(0.9), pct(0.99),
                latency_ms.back());
    return 0;
}

// A connection from the loopback address `from` to 127.0.0.1:port; -1 when none.
int connect_from(const std::string& from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{}, addr{};
    local.sin_family = addr.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// `slow` clients (ten to an address, from 127.0.1.1 on) start a submission and send a header
// line every 100 ms, re-connecting when the server lets them go; meanwhile honest board reads
// from 127.0.0.1, one after another: their latency.
int slow_bench(int port, int slow, int reads) {
    std::vector<int> fds(static_cast<std::size_t>(slow), -1);
    const auto open_slow = [&](std::size_t i) {
        fds[i] = connect_from("127.0.1." + std::to_string(1 + i / 10), port);
        const std::string head = "POST /api/runs HTTP/1.1\r\nHost: x\r\n";
        if (fds[i] >= 0) send(fds[i], head.data(), head.size(), MSG_NOSIGNAL);
    };
    for (std::size_t i = 0; i < fds.size(); ++i) open_slow(i);
    std::atomic<bool> done{false};
    int reopened = 0;
    std::thread trickle([&] {
        for (int round = 0; !done; ++round) {
            const std::string line = "X-Slow-" + std::to_string(round) + ": 1\r\n";
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i] < 0 || send(fds[i], line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <= 0) {
                    if (fds[i] >= 0) close(fds[i]);
                    open_slow(i);
                    ++reopened;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    std::vector<double> ms;
    int answered = 0;
    for (int i = 0; i < reads; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto res = client.Get("/api/top?mode=desktop");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        answered += res && res->status == 200;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    done = true;
    trickle.join();
    for (const int fd : fds)
        if (fd >= 0) close(fd);
    std::sort(ms.begin(), ms.end());
    const auto pct = [&](double p) { return ms[static_cast<std::size_t>(p * (ms.size() - 1))]; };
    std::printf("slow: %d slow clients (%d let go by the server and come back), %d of %d honest reads answered\n", slow,
                reopened, answered, reads);
    std::printf("slow: honest read latency ms p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", pct(0.5), pct(0.9), pct(0.99),
                ms.back());
    return answered == reads ? 0 : 1;
}

int post_one(int port, int seed, const std::string& name) {
    RunPlan plan;
    plan.seed = static_cast<std::uint64_t>(seed);
    plan.name = name;
    const MadeRun made = make_run(plan);
    if (!made.ok) return 1;
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Post("/api/runs", run_post_json(made.post), "application/json");
    if (!res) return 1;
    std::printf("%d %s\n", res->status, res->body.c_str());
    return res->status < 300 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A server that closes a connection turns up as a failed request, not as the end of the bench.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string what = argc > 1 ? argv[1] : "";
    int runs = 200, port = 0, submissions = 10000, connections = 16, forged_every = 10, seed = 1000;
    std::string name = "PLAYER";
    int slow = 200, reads = 200;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--name") name = argv[i + 1];
        else if (a == "--slow") slow = v;
        else if (a == "--reads") reads = v;
        else if (a == "--seed") seed = v;
        if (a == "--runs") runs = v;
        else if (a == "--port") port = v;
        else if (a == "--submissions") submissions = v;
        else if (a == "--connections") connections = v;
        else if (a == "--forged-every") forged_every = v;
    }
    if (what == "post" && port > 0) return post_one(port, seed, name);
    if (what == "slow" && port > 0) return slow_bench(port, slow, reads);
    if (what == "verify" && runs > 0) return verify_bench(runs);
    if (what == "load" && port > 0 && submissions > 0 && connections > 0)
        return load_bench(port, submissions, connections, forged_every, seed);
    std::cerr << "usage: plinkora-server-bench verify [--runs N] | load --port P [--submissions N] "
                 "[--connections C] [--forged-every K] [--seed S] | post --port P [--seed S] [--name NAME] | slow --port P [--slow N] [--reads R]\n";
    return 2;
}
