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
#include "runtime/platform/score_service.hpp"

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
    int relaunches = 0, faulty_launches = 0, other_saves = 0, lost_windows_in_runs = 0, stopped_fields = 0;
    // The second writer of the file: a score queue, now and then over a tampered section, and
    // launches that find something else than a lock file in the lock's place.
    int queue_saves = 0, tampered_queues = 0, bad_locks = 0;
    std::uint64_t violations = 0;
    std::vector<std::string> first_violations;  // the first few, with their frame
    std::set<std::string> scenes;
    int runs = 0, saves = 0, answers = 0, pauses = 0, bomb_endings = 0, taps = 0, button_presses = 0;
    int most_pointers_down = 0;
};

// A file system whose reads of the settings file fail now and then at launch: a passing error
// once or twice, or one that lasts through every retry.
class LaunchReadFaults;

class Soak {
public:
    Soak(std::uint64_t seed, std::filesystem::path save_dir, Os os = Os::linux);
    ~Soak();

    // Runs `frames` more frames; `every` (if set) is called after each `period` frames.
    void run(std::uint64_t frames, std::uint64_t period = 0, const std::function<void(const Soak&)>& every = {});
    const SoakStats& stats() const { return stats_; }
    Simulation& sim() { return *sim_; }

    // A stopped field (a run's field with no run going on or counting down, nothing ending it and
    // no scene change on its way) must lead on within this many frames of input that presses
    // whatever is pressable: a run going on, another scene, or another set of buttons.
    static constexpr std::uint64_t progress_frames = 900;
    // Every so many frames the game is closed and launched again over the same save area, now
    // and then with read errors at launch.
    static constexpr std::uint64_t relaunch_every = 12'000;

private:
    struct Seen;
    void launch(bool with_read_faults);
    void drive();
    void check();
    void check_progress();
    void check_file();
    void other_copy_saves();
    void queue_changes();
    void check_queue();
    void spoil_at_launch();
    void violation(const std::string& what);

    std::filesystem::path save_dir_;
    Os os_;
    std::unique_ptr<LaunchReadFaults> read_faults_;
    // A second copy of the game over the same save area, making entries of its own between the
    // soak's loads and saves.
    std::unique_ptr<Simulation> other_;
    int other_entries_ = 0;
    // A desktop's queue of runs for a score server over the same file, with its posts as it
    // last saved them: a save of the table must keep them, and its own saves the table.
    std::unique_ptr<ScoreQueue> queue_;
    std::vector<std::string> queued_;
    std::vector<std::pair<QueueNotice, std::string>> queue_said_;
    int queue_posts_ = 0;
    bool tampered_ = false;
    // Every entry that reached the file through a save, by either copy: none may be lost while
    // it ranks above the table's last value.
    std::vector<std::pair<std::string, std::int64_t>> saved_entries_;
    bool stopped_ = false;
    std::string stopped_signature_;
    std::uint64_t stopped_since_ = 0;
    int enter_in_pause_ = -1;  // frames until a lost window after an Enter resume
    bool lost_window_now_ = false;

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
