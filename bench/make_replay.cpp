// Writes the busy replay: the title, the play press, volleys of taps by several pointers every
// few frames aimed at the bubbles on the field, each run to its end (a tapped bomb, once the
// run is old enough), the name dialog answered, and restarts. Taps use pointers 1-9, which
// reach bubbles but never buttons (those see pointer 0 only), so the script alone decides
// where the scene flow goes; pointer 0 presses the play and restart buttons.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "bench/bench.hpp"
#include "game/bubble_kinds.hpp"

namespace plkbench {
namespace {

using namespace plk;

constexpr std::uint64_t seed = 7;
constexpr std::uint64_t play_press_frame = 200;  // the title is up by then
constexpr int volley_every = 3;
constexpr int pointers_per_volley = 3;
constexpr int hold = 2;
constexpr int run_frames = 1100;      // then the taps go for a bomb too
constexpr int dialog_after = 90;      // frames from the end of a run
constexpr int restart_after = 170;
constexpr int tail = 240;             // frames after the last run ends

// The field's growing bubbles and the life bubble.
constexpr Kind life_only[] = {Kind::life_bubble};
constexpr auto targets = bubble_kinds_then<&BubbleFacts::on_field, life_only>();

struct Lcg {
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(s >> 33);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 2147483648.0); }
};

}  // namespace

int make_replay(const std::string& out_path, int runs) {
    SimConfig config;
    config.seed = seed;
    config.script.seed = seed;
    Simulation sim(std::move(config));
    Game& g = sim.game();
    Lcg rng{seed};
    std::vector<std::string> lines;
    std::vector<std::pair<std::uint64_t, int>> releases;  // frame, pointer
    int next_pointer = 1;
    int runs_ended = 0;
    bool played = false, in_run = false;
    std::int64_t run_start = 0, run_end = -1;
    bool answered = false, restarted = false;
    int answered_dialog = 0;
    std::uint64_t end_frame = 0;

    auto emit = [&](std::uint64_t f, const InputEvent& e) {
        lines.push_back(script_line(f, e));
        sim.inject(e);
    };
    auto press = [&](std::uint64_t f, double x, double y, int pointer) {
        InputEvent e;
        e.type = InputEvent::Type::press;
        e.x = static_cast<double>(static_cast<int>(x));
        e.y = static_cast<double>(static_cast<int>(y));
        e.pointer = pointer;
        emit(f, e);
        releases.push_back({f + hold, pointer});
    };

    for (;;) {
        const std::uint64_t f = g.frame();
        for (auto it = releases.begin(); it != releases.end();) {
            if (it->first == f) {
                InputEvent e;
                e.type = InputEvent::Type::release;
                e.pointer = it->second;
                emit(f, e);
                it = releases.erase(it);
            } else {
                ++it;
            }
        }
        const bool over = g.exists(Kind::game_over);
        const bool running = g.exists(Kind::controller) && !over;
        if (running && !in_run) {
            in_run = true;
            run_start = static_cast<std::int64_t>(f);
        }
        if (in_run && over) {
            in_run = false;
            run_end = static_cast<std::int64_t>(f);
            answered = restarted = false;
            if (++runs_ended == runs) end_frame = f + tail;
        }
        if (end_frame && f >= end_frame) break;
        if (f > 200000) {
            std::cerr << "make-replay: the runs did not end\n";
            return 1;
        }

        if (!played && f >= play_press_frame) {
            if (Entity* b = g.first(Kind::play_button)) {
                press(f, b->x, b->y, 0);
                played = true;
            }
        }
        if (in_run && f % volley_every == 0) {
            std::vector<Entity*> field;
            for (Kind k : targets) g.each(k, [&](Entity& e) { field.push_back(&e); });
            const bool late = static_cast<std::int64_t>(f) - run_start > run_frames;
            for (int i = 0; i < pointers_per_volley; ++i) {
                Entity* bomb = late && i == 0 ? g.first(Kind::bomb) : nullptr;
                double x, y;
                if (bomb) {
                    x = bomb->x;
                    y = bomb->y;
                } else if (!field.empty() && rng.next() % 8 != 0) {
                    const Entity& t = *field[rng.next() % field.size()];
                    x = t.x + rng.uniform(-6, 6);
                    y = t.y + rng.uniform(-6, 6);
                } else {  // a miss now and then
                    x = rng.uniform(20, 460);
                    y = rng.uniform(120, 785);
                }
                // Before its time, a run never ends on a bomb that happened to lie under a tap.
                bool near_bomb = false;
                g.each(Kind::bomb, [&](Entity& b) { near_bomb |= std::hypot(b.x - x, b.y - y) < 70; });
                if (!bomb && near_bomb) continue;
                press(f, x, y, next_pointer);
                next_pointer = next_pointer % 9 + 1;
            }
        }
        if (!in_run && run_end >= 0 && runs_ended < runs) {
            const std::int64_t since = static_cast<std::int64_t>(f) - run_end;
            const int dialog = sim.services().last_dialog();
            if (!answered && since >= dialog_after && dialog != answered_dialog) {
                InputEvent e;
                e.type = InputEvent::Type::dialog;
                e.answer.ok = true;
                e.answer.text = "BENCH";
                emit(f, e);
                answered_dialog = dialog;
                answered = true;
            }
            if (!restarted && since >= restart_after) {
                if (Entity* r = g.first(Kind::restart)) {
                    press(f, r->x, r->y, 0);
                    restarted = true;
                }
            }
        }
        sim.step();
    }

    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << "seed " << seed << "\n"
        << "# The busy replay of bench/run, written by `plinkora-bench make-replay`: the title, the\n"
        << "# play press, volleys of taps by pointers 1-9 aimed at the bubbles, " << runs << " runs to\n"
        << "# their end, the name dialog answered, restarts.\n"
        << "# frames: " << end_frame << "\n";
    for (const std::string& l : lines) out << l << "\n";
    if (!out) {
        std::cerr << "make-replay: cannot write " << out_path << "\n";
        return 1;
    }
    std::cout << out_path << ": " << runs << " runs, " << end_frame << " frames, " << lines.size() << " events\n";
    return 0;
}

}  // namespace plkbench
