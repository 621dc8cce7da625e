#pragma once
// The soak: the real game driven by seeded random input (taps with up to ten pointers, presses
// on whatever buttons the screen holds, keys, name-dialog answers, lost surfaces, focus and
// window changes) with the game's invariants checked after every frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"

namespace plk::hardening {

// splitmix64: a fixed algorithm, so a seed names the same session on every machine.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Whole number in [0, n).
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : next() % n; }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

struct SoakStats {
    std::uint64_t frames = 0;
    std::uint64_t violations = 0;
    std::vector<std::string> first_violations;  // the first few, with their frame
    std::set<std::string> scenes;
    int runs = 0, saves = 0, answers = 0, pauses = 0, bomb_endings = 0, taps = 0, button_presses = 0;
    int most_pointers_down = 0;
};

class Soak {
public:
    Soak(std::uint64_t seed, std::filesystem::path save_dir, Os os = Os::linux);
    ~Soak();

    // Runs `frames` more frames; `every` (if set) is called after each `period` frames.
    void run(std::uint64_t frames, std::uint64_t period = 0, const std::function<void(const Soak&)>& every = {});
    const SoakStats& stats() const { return stats_; }
    Simulation& sim() { return *sim_; }

private:
    struct Seen;
    void drive();
    void check();
    void violation(const std::string& what);

    SoakRandom rng_;
    std::unique_ptr<Simulation> sim_;
    SoakStats stats_;
    std::unique_ptr<Seen> seen_;
    std::array<bool, pointer_count> down_{};
    int answered_dialog_ = 0;
    EntityId last_controller_ = 0;
    int answer_in_ = -1;  // frames until the open dialog is answered
    bool focus_lost_ = false, minimized_ = false;
};

// Peak and current resident set of this process, in KiB.
std::uint64_t peak_rss_kib();
std::uint64_t current_rss_kib();

}  // namespace plk::hardening
