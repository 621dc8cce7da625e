// logic: frames per second of the busy replay in the simulator's engine with the recording
// canvas only. allocs: allocations per frame in a run's steady state.
#include <cxxabi.h>
#include <execinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "app/sim_runner.hpp"
#include "bench/alloc_trace.hpp"
#include "bench/bench.hpp"

namespace plkbench {

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool load_replay(const std::string& path, plk::Script& out) {
    std::string error;
    if (plk::load_script(path, out, error)) return true;
    std::cerr << "plinkora-bench: " << error << "\n";
    return false;
}

std::unique_ptr<plk::Simulation> make_sim(const std::string& replay) {
    plk::SimConfig config;
    if (!load_replay(replay, config.script)) return nullptr;
    return std::make_unique<plk::Simulation>(std::move(config));
}

// logic REPLAY FRAMES: steps the replay, printing `frames wall_s cpu_s` of the stepping alone.
int logic(const std::vector<std::string>& args) {
    if (args.size() < 2) return 2;
    const std::uint64_t frames = std::stoull(args[1]);
    auto sim = make_sim(args[0]);
    if (!sim) return 1;
    const double w0 = seconds(CLOCK_MONOTONIC), c0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    sim->run(frames);
    const double w1 = seconds(CLOCK_MONOTONIC), c1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("%llu %.6f %.6f\n", static_cast<unsigned long long>(frames), w1 - w0, c1 - c0);
    return 0;
}

namespace {

std::string symbol(void* address) {
    char** names = backtrace_symbols(&address, 1);
    std::string s = names && names[0] ? names[0] : "?";
    std::free(names);
    // "binary(mangled+0x12) [0x...]"
    const auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return out;
}

// The first caller that is our own code, not the standard library or the counter. Static
// functions are not in the dynamic symbol table: those are named by addr2line afterwards.
std::string origin(const CallSite& site) {
    for (int i = 1; i < site.depth; ++i) {
        std::string name = symbol(site.frames[i]);
        if (name.find("plkbench::") != std::string::npos || name.rfind("operator new", 0) == 0) continue;
        if (name.rfind("std::", 0) == 0 || name.rfind("void std::", 0) == 0 || name.find("__gnu_cxx") != std::string::npos ||
            name.find("libstdc++") != std::string::npos || name.find("libc.so") != std::string::npos)
            continue;
        if (const auto plus = name.find("(+0x"); plus != std::string::npos) {
            const auto close = name.find(')', plus);
            const std::string offset = name.substr(plus + 2, close - plus - 2);
            std::string command = "addr2line -f -C -e /proc/" + std::to_string(getpid()) + "/exe " + offset;
            if (FILE* p = popen(command.c_str(), "r")) {
                char line[4096] = {};
                if (std::fgets(line, sizeof line, p)) name = line;
                pclose(p);
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
                // A factory lambda of a kind says which class it makes.
                if (const auto k = name.find("kind_of<"); k != std::string::npos)
                    name = "new entity " + name.substr(k + 8, name.find('>', k) - k - 8);
                else if (name.find("_Function_handler<std::unique_ptr<plk::Entity") != std::string::npos)
                    name = "new entity (factory " + name.substr(name.find("plk::register"), 40) + ")";
            }
        }
        return name.substr(0, 150);
    }
    return "?";
}

// The recording backends and the simulator's own bookkeeping, not the game.
bool harness(const std::string& site) {
    return site.find("plk::Recording") != std::string::npos || site.find("plk::Simulation") != std::string::npos ||
           site.find("plk::EventLog") != std::string::npos || site.find("plk::FakeServices") != std::string::npos ||
           site.find("plk::json::") != std::string::npos;
}

}  // namespace

// allocs REPLAY FRAMES: allocations in every frame of the replay; the steady state of a run is
// its frames from 120 after it began to the one before it ended. Prints a summary line
// `steady_frames steady_allocs quiet_frames quiet_allocs harness_allocs` and the sites of the
// steady ones; the harness's (recording backends, the simulator) are told apart.
int allocs(const std::vector<std::string>& args) {
    if (args.size() < 2) return 2;
    const std::uint64_t frames = std::stoull(args[1]);
    auto sim = make_sim(args[0]);
    if (!sim) return 1;
    plk::Game& g = sim->game();
    alloc_sites().reserve(4'000'000);
    {
        void* warm[2];
        backtrace(warm, 2);  // its first call loads what it needs
    }
    std::vector<long long> per_frame(frames, 0);
    std::vector<int> in_run(frames, 0), created(frames, 0);
    long long steady = 0, quiet = 0;
    int steady_frames = 0, quiet_frames = 0;
    std::int64_t run_start = -1;
    std::vector<std::size_t> run_first_site;  // where each run's steady allocations begin
    std::vector<int> run_steady_frames;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const bool running = g.exists(plk::Kind::controller) && !g.exists(plk::Kind::game_over);
        if (running && run_start < 0) {
            run_start = static_cast<std::int64_t>(f);
            run_first_site.push_back(alloc_sites().size());
            run_steady_frames.push_back(0);
        }
        if (!running) run_start = -1;
        const bool steady_frame = running && static_cast<std::int64_t>(f) - run_start >= 120;
        const std::size_t entities_before = g.all().size();  // may allocate: outside the count
        const std::size_t sites_before = alloc_sites().size();
        set_alloc_tracing(steady_frame);
        const long long before = allocations();
        sim->step();
        const long long n = allocations() - before;
        set_alloc_tracing(false);
        // A frame that ended the run is not steady.
        if (steady_frame && (!g.exists(plk::Kind::controller) || g.exists(plk::Kind::game_over))) {
            alloc_sites().resize(sites_before);
            continue;
        }
        per_frame[f] = n;
        if (!steady_frame) continue;
        ++steady_frames;
        ++run_steady_frames.back();
        steady += n;
        // Quiet: no entity made or removed and no burst; bubbles only grow.
        const bool same = g.all().size() == entities_before;
        if (same) {
            ++quiet_frames;
            quiet += n;
        }
    }
    std::map<std::string, long long> by_site;
    for (const CallSite& s : alloc_sites()) ++by_site[origin(s)];
    long long harness_allocs = 0;
    for (const auto& [site, n] : by_site)
        if (harness(site)) harness_allocs += n;
    std::printf("%d %lld %d %lld %lld\n", steady_frames, steady, quiet_frames, quiet, harness_allocs);
    // The game's own allocations run by run: the first warms the pools up.
    std::map<const CallSite*, bool> of_harness;
    for (std::size_t r = 0; r < run_first_site.size(); ++r) {
        const std::size_t end = r + 1 < run_first_site.size() ? run_first_site[r + 1] : alloc_sites().size();
        long long game = 0;
        std::map<std::string, int> sites;
        for (std::size_t i = run_first_site[r]; i < end; ++i) {
            const std::string o = origin(alloc_sites()[i]);
            if (harness(o)) continue;
            ++game;
            ++sites[o];
        }
        std::printf("run %zu %d %lld\n", r + 1, run_steady_frames[r], game);
        for (const auto& [o, n] : sites) std::printf("run-site %zu %d %s\n", r + 1, n, o.c_str());
    }
    std::vector<std::pair<long long, std::string>> sorted;
    for (auto& [k, v] : by_site) sorted.push_back({v, k});
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < sorted.size() && i < 14; ++i)
        std::printf("site %lld %s%s\n", sorted[i].first, harness(sorted[i].second) ? "[harness] " : "",
                    sorted[i].second.c_str());
    return 0;
}

}  // namespace plkbench
