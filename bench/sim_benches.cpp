// logic: frames per second of the busy replay in the simulator's engine with the recording
// canvas only. allocs: allocations per frame in a run's steady state.
#include <cxxabi.h>
#include <execinfo.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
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

bool load_script(const std::string& path, plk::Script& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "plinkora-bench: cannot read " << path << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!plk::parse_script(text.str(), out, error)) {
        std::cerr << "plinkora-bench: " << path << ": " << error << "\n";
        return false;
    }
    return true;
}

std::unique_ptr<plk::Simulation> make_sim(const std::string& replay) {
    plk::SimConfig config;
    if (!load_script(replay, config.script)) return nullptr;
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

// The first caller that is our own code, not the standard library or the counter.
std::string origin(const CallSite& site) {
    std::string chain;
    for (int i = 1; i < site.depth; ++i) {
        const std::string name = symbol(site.frames[i]);
        if (name.find("plkbench::") != std::string::npos || name.rfind("operator new", 0) == 0) continue;
        if (name.rfind("std::", 0) == 0 || name.rfind("void std::", 0) == 0 || name.find("__gnu_cxx") != std::string::npos ||
            name.find("libstdc++") != std::string::npos)
            continue;
        return name.substr(0, 150);
    }
    return "?";
}

}  // namespace

// allocs REPLAY FRAMES: allocations in every frame of the replay; the steady state of a run is
// its frames from 120 after it began to the one before it ended. Prints a summary line
// `steady_frames steady_allocs quiet_frames quiet_allocs` and the sites of the steady ones.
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
    std::vector<std::uint64_t> run_frames;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const bool running = g.exists(plk::Kind::controller);
        if (running && run_start < 0) run_start = static_cast<std::int64_t>(f);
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
        if (steady_frame && !g.exists(plk::Kind::controller)) {
            alloc_sites().resize(sites_before);
            continue;
        }
        per_frame[f] = n;
        if (!steady_frame) continue;
        ++steady_frames;
        steady += n;
        // Quiet: no entity made or removed and no burst; bubbles only grow.
        const bool same = g.all().size() == entities_before;
        if (same) {
            ++quiet_frames;
            quiet += n;
        }
    }
    std::printf("%d %lld %d %lld\n", steady_frames, steady, quiet_frames, quiet);
    std::map<std::string, long long> by_site;
    for (const CallSite& s : alloc_sites()) ++by_site[origin(s)];
    std::vector<std::pair<long long, std::string>> sorted;
    for (auto& [k, v] : by_site) sorted.push_back({v, k});
    std::sort(sorted.rbegin(), sorted.rend());
    for (std::size_t i = 0; i < sorted.size() && i < 12; ++i)
        std::printf("site %lld %s\n", sorted[i].first, sorted[i].second.c_str());
    return 0;
}

}  // namespace plkbench
