/*
 * Plays the game with a scripted player and records the input, which yields a complete post for a
 * given plan. On each frame the loop collects releases, presses and dialog answers, injects them,
 * records them under that frame's number and then steps the simulation. It ends when the
 * simulation reports a finished run, which fills in the post, or at the frame limit, which leaves
 * it unfilled. The player's random choices are drawn from the plan's seed, and the game works in a
 * temporary folder that is removed at the end.
 */
#include "server/run_maker.hpp"

#include <cmath>
#include <fstream>
#include <vector>

#include "app/sim_runner.hpp"
#include "game/bubble_kinds.hpp"

namespace plk::server {
namespace {

// The field's growing bubbles and the life bubble.
constexpr Kind life_only[] = {Kind::life_bubble};
constexpr auto targets = bubble_kinds_then<&BubbleFacts::on_field, life_only>();
// These are counted in frames. The hold must stay shorter than the gap between volleys if one
// press is to end before the next begins: a press at frame 400 is released at 402, and the next
// can come at 404.
constexpr std::uint64_t play_press_frame = 200;
constexpr int volley_every = 4;
constexpr int hold = 2;
constexpr int answer_after = 40;
constexpr std::uint64_t frame_limit = 40000;

// Unsigned overflow wraps, which gives the modulus 2^64. The upper 31 bits are returned because
// the low bits of such a generator repeat with short periods.
struct Lcg {
    std::uint64_t s;
    std::uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(s >> 33);
    }
};

}  // namespace

MadeRun make_run(const RunPlan& plan, const Settings& settings) {
    MadeRun out;
    const std::string dir_pattern = (std::filesystem::temp_directory_path() / "plinkora-run-XXXXXX").string();
    std::string dir = dir_pattern;
    // mkdtemp replaces the X's inside the string itself, so from here on dir holds the real path.
    // If it fails, nothing has been played and out goes back unfilled.
    if (!mkdtemp(dir.data())) return out;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // simulation starts. Without a save no file is made.
    if (!plan.save.empty()) std::ofstream(std::filesystem::path(dir) / save_name, std::ios::binary) << plan.save;

    SimConfig config;
    config.seed = plan.seed;
    config.os = plan.os;
    config.save_dir = dir;
    config.settings = settings;
    {
        // Lives in a block of its own so that the simulation is gone before its folder is removed.
        Simulation sim(std::move(config));
        Game& g = sim.game();
        RunRecorder recorder;
        Lcg rng{plan.seed * 2654435761u + 1};
        std::vector<std::pair<std::uint64_t, int>> releases;
        int next_pointer = 1, answered = 0;
        bool played = false;
        std::int64_t run_start = -1;
        std::uint64_t dialog_seen = 0;

        while (g.frame() < frame_limit) {
            const std::uint64_t f = g.frame();
            std::vector<InputEvent> events;
            const auto press = [&](double x, double y, int pointer) {
                InputEvent e;
                e.type = InputEvent::Type::press;
                e.x = std::floor(x);
                e.y = std::floor(y);
                e.pointer = pointer;
                events.push_back(e);
                releases.push_back({f + hold, pointer});
            };
            // Runs before the presses are added, so releases come first in a frame's events. A
            // release matches one exact frame, so this relies on the loop seeing every frame
            // number.
            for (auto it = releases.begin(); it != releases.end();) {
                if (it->first != f) {
                    ++it;
                    continue;
                }
                InputEvent e;
                e.type = InputEvent::Type::release;
                e.pointer = it->second;
                events.push_back(e);
                it = releases.erase(it);
            }
            // Frame 200 is the earliest; if the button does not exist yet, the test is repeated on
            // later frames until it does. Pointer 0 is kept for this press, as the volleys use 1
            // to 9.
            if (!played && f >= play_press_frame)
                if (const Entity* b = g.first(Kind::play_button)) {
                    press(b->x, b->y, 0);
                    played = true;
                }
            const bool running = g.exists(Kind::controller) && !g.exists(Kind::game_over);
            if (running && run_start < 0) run_start = static_cast<std::int64_t>(f);
            if (running && f % volley_every == 0) {
                // With play_frames at 600 and a run that began at frame 210, this turns true at
                // 811, so the volley at 812 is the first to go for a bomb.
                const bool late = static_cast<std::int64_t>(f) - run_start > plan.play_frames;
                const Entity* bomb = late ? g.first(Kind::bomb) : nullptr;
                // Gathered anew for each volley and used before the next step, so the pointers do
                // not outlive a change to the entities.
                std::vector<const Entity*> field;
                for (const Kind k : targets) g.each(k, [&](Entity& e) { field.push_back(&e); });
                if (bomb) {
                    press(bomb->x, bomb->y, next_pointer);
                } else if (!field.empty()) {
                    const Entity& t = *field[rng.next() % field.size()];
                    bool near_bomb = false;
                    // A target within 70 of a bomb is passed over and the volley makes no press: a
                    // bomb 30 across and 40 down is 50 away, so it blocks the press.
                    g.each(Kind::bomb, [&](Entity& b) { near_bomb |= std::hypot(b.x - t.x, b.y - t.y) < 70; });
                    if (!near_bomb) press(t.x, t.y, next_pointer);
                }
                // Goes from 9 back to 1, and moves on even when nothing was pressed.
                next_pointer = next_pointer % 9 + 1;
            }
            const int dialog = sim.services().last_dialog();
            if (dialog != answered) {
                // Notes when the unanswered dialog was first seen. One seen at frame 500 is
                // answered at 540, and the mark is cleared for the next.
                if (!dialog_seen) dialog_seen = f;
                if (f >= dialog_seen + answer_after) {
                    InputEvent e;
                    e.type = InputEvent::Type::dialog;
                    e.answer.ok = true;
                    e.answer.text = plan.name;
                    events.push_back(e);
                    answered = dialog;
                    dialog_seen = 0;
                }
            }
            for (const InputEvent& e : events) sim.inject(e);
            // Stored under the frame number read before the step, with the same events in the same
            // order as those injected.
            recorder.add(f, events);
            const std::size_t before = sim.services().finished_runs().size();
            sim.step();
            // A longer list means that this very step ended a run.
            if (sim.services().finished_runs().size() > before) {
                const auto& run = sim.services().finished_runs().back();
                out.post.name = run.name;
                out.post.score = run.score;
                out.post.build = build_identity(settings);
                out.post.seed = plan.seed;
                out.post.os = std::string(name_of(plan.os));
                // Read after the step, so it also counts the frame in which the run ended.
                out.post.frames = g.frame();
                // The file the launch found, not what the game may since have written to its
                // folder: a replay has to start from the same state.
                out.post.save = plan.save;
                out.post.events = recorder.events();
                out.ok = true;
                break;
            }
        }
    }
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // lose the finished run.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

}  // namespace plk::server
