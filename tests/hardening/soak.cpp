#include "tests/hardening/soak.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "app/trace.hpp"
#include "gameplay/controller.hpp"
#include "game/persistent.hpp"

namespace plk::hardening {
namespace {

// Whatever a player can press on some screen.
constexpr std::array<Kind, 17> button_kinds{
    Kind::play_button,   Kind::information_button, Kind::tutorial_button,     Kind::hi_score_button,
    Kind::rate_button,   Kind::share_button,       Kind::sound_controller_on, Kind::forward_button,
    Kind::back_button,   Kind::restart,            Kind::hi_score_mini_button, Kind::main_button,
    Kind::submmit_hi_score_button, Kind::pause,    Kind::pause2,              Kind::sys_pause,
    Kind::bomb_detonator_icon,
};

bool is_growing(Kind k) {
    return k == Kind::bubble || k == Kind::orange_bubble || k == Kind::blue_bubble || k == Kind::yellow_bubble ||
           k == Kind::green_bubble;
}

// The field of a run: what pops, bursts or explodes, and what takes its place.
bool is_field(Kind k) {
    return std::find(field_kinds.begin(), field_kinds.end(), k) != field_kinds.end() || k == Kind::explosion_bomb;
}

const std::array<std::string, 12> names = {
    "Soak", "", "two\nlines", "Ann\r", std::string("nul\0x", 5), "[ ] = ; # \" ' \\", "  Bo  ",
    "\xF0\x9F\x8E\x88\xF0\x9F\x8E\x88", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "\xFF\xFE broken \xC3", "%41%", "4TX",
};

}  // namespace

std::uint64_t SoakRandom::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// What the last frame left, to compare the next one with.
struct Soak::Seen {
    bool valid = false;
    EntityId controller = 0;
    std::int64_t score = 0, health = 0;
    std::vector<EntityId> growing, life;
    bool in_run = false, paused = false;
    std::size_t field = 0;
};

Soak::Soak(std::uint64_t seed, std::filesystem::path save_dir, Os os) : rng_(seed), seen_(std::make_unique<Seen>()) {
    SimConfig config;
    config.os = os;
    config.signed_in = rng_.chance(0.5);
    config.seed = rng_.next();
    config.save_dir = std::move(save_dir);
    sim_ = std::make_unique<Simulation>(std::move(config));
}

Soak::~Soak() = default;

void Soak::violation(const std::string& what) {
    ++stats_.violations;
    if (stats_.first_violations.size() < 20)
        stats_.first_violations.push_back("frame " + std::to_string(sim_->game().frame() - 1) + ": " + what);
}

void Soak::run(std::uint64_t frames, std::uint64_t period, const std::function<void(const Soak&)>& every) {
    for (std::uint64_t i = 0; i < frames; ++i) {
        drive();
        sim_->step();
        ++stats_.frames;
        check();
        // The trace reads every entity; it must hold up as well as the game does.
        if (stats_.frames % 997 == 0) (void)trace_line(*sim_, {.entities = true, .draws = true});
        if (period != 0 && every && stats_.frames % period == 0) every(*this);
    }
}

void Soak::drive() {
    Game& g = sim_->game();
    // Pointers let go after a while; a few stay down for long.
    for (int p = 0; p < pointer_count; ++p)
        if (down_[p] && rng_.chance(0.25)) {
            sim_->release(p);
            down_[p] = false;
        }
    std::vector<Entity*> field, buttons;
    for (Entity* e : g.all()) {
        if (!e->active()) continue;
        if (is_field(e->kind())) field.push_back(e);
        if (std::find(button_kinds.begin(), button_kinds.end(), e->kind()) != button_kinds.end()) buttons.push_back(e);
    }
    // Taps with several pointers at once, mostly on the field's entities.
    if (rng_.chance(0.12)) {
        const int want = 1 + static_cast<int>(rng_.below(10));
        for (int p = 0, pressed = 0; p < pointer_count && pressed < want; ++p) {
            if (down_[p]) continue;
            double x = -20 + rng_.unit() * 520, y = -20 + rng_.unit() * 840;
            if (!field.empty() && rng_.chance(0.7)) {
                const Entity* e = field[rng_.below(field.size())];
                x = e->x + (rng_.unit() - 0.5) * 40;
                y = e->y + (rng_.unit() - 0.5) * 40;
            }
            sim_->press(x, y, p);
            down_[p] = true;
            ++pressed;
            ++stats_.taps;
        }
    }
    // A press on a button that is there, with the pointer that buttons listen to.
    if (!buttons.empty() && rng_.chance(0.02)) {
        const Entity* b = buttons[rng_.below(buttons.size())];
        if (down_[0]) sim_->release(0);
        sim_->press(b->x, b->y, 0);
        down_[0] = true;
        ++stats_.button_presses;
    }
    if (rng_.chance(0.004)) sim_->key(Key::enter);
    if (rng_.chance(0.003)) sim_->key(Key::backspace);
    if (rng_.chance(0.002)) sim_->key(Key::escape);

    // The name dialog is answered some frames after it opened, now and then twice or late.
    const int open = sim_->services().last_dialog();
    if (open != answered_dialog_ && answer_in_ < 0) answer_in_ = static_cast<int>(rng_.below(240));
    if (answer_in_ == 0) {
        const bool ok = !rng_.chance(0.2);
        sim_->answer_dialog(ok, names[rng_.below(names.size())]);
        if (rng_.chance(0.05)) sim_->answer_dialog(true, "again");
        answered_dialog_ = open;
        ++stats_.answers;
    }
    if (answer_in_ >= 0) --answer_in_;
    if (rng_.chance(0.0005)) {
        // An answer to a request that is long over, or was never made.
        InputEvent e;
        e.type = InputEvent::Type::dialog;
        e.answer = {static_cast<int>(rng_.below(static_cast<std::uint64_t>(open) + 3)) - 1, true, "stale"};
        sim_->inject(e);
    }

    InputEvent e;
    if (rng_.chance(0.002)) {
        e.type = InputEvent::Type::lose_surfaces;
        sim_->inject(e);
    }
    if (rng_.chance(focus_lost_ ? 0.02 : 0.002)) {
        e.type = focus_lost_ ? InputEvent::Type::focus_gained : InputEvent::Type::focus_lost;
        focus_lost_ = !focus_lost_;
        sim_->inject(e);
    }
    if (rng_.chance(minimized_ ? 0.02 : 0.0005)) {
        e.type = minimized_ ? InputEvent::Type::restored : InputEvent::Type::minimized;
        minimized_ = !minimized_;
        sim_->inject(e);
    }
    stats_.most_pointers_down =
        std::max(stats_.most_pointers_down, static_cast<int>(std::count(down_.begin(), down_.end(), true)));
}

void Soak::check() {
    Game& g = sim_->game();
    const GameState& st = g.st;
    std::array<int, kind_count> all{};
    Seen now;
    now.valid = true;
    for (Entity* e : g.all()) {
        ++all[static_cast<std::size_t>(e->kind())];
        if (is_field(e->kind())) ++now.field;
        // Frozen ones too: a pause freezes the director and the field, and the frame that ends
        // the pause may already pop what it unfroze.
        if (e->kind() == Kind::controller) now.controller = e->id();
        if (is_growing(e->kind())) now.growing.push_back(e->id());
        if (e->kind() == Kind::life_bubble) now.life.push_back(e->id());
    }
    const auto n = [&](Kind k) { return all[static_cast<std::size_t>(k)]; };
    stats_.scenes.insert(g.scene_name());

    if (n(Kind::persistent) != 1) violation("persistent entities: " + std::to_string(n(Kind::persistent)));
    if (n(Kind::controller) > 1) violation("directors: " + std::to_string(n(Kind::controller)));
    if (n(Kind::sys_pause) > 1) violation("pause overlays: " + std::to_string(n(Kind::sys_pause)));
    if (n(Kind::HighScore) > 1) violation("high-score entities: " + std::to_string(n(Kind::HighScore)));

    now.score = st.score;
    now.health = st.health;
    const bool ending = n(Kind::explosion_g_o) > 0 || n(Kind::game_over) > 0;
    // The director belongs to the run: `start` alone can outlive it when a run is left from the
    // pause while its countdown still runs.
    now.in_run = g.per().start == 1 && now.controller != 0 && !ending;
    const Seen& was = *seen_;

    if (now.controller != 0 && now.controller != was.controller && now.controller != last_controller_) {
        last_controller_ = now.controller;
        ++stats_.runs;
        if (st.score != 0 || st.health != 50)
            violation("a run began with score " + std::to_string(st.score) + " and health " + std::to_string(st.health));
    }
    if (n(Kind::explosion_g_o) > 0 && was.valid && was.in_run) ++stats_.bomb_endings;
    now.paused = n(Kind::sys_pause) > 0;
    if (now.paused && !was.paused) ++stats_.pauses;
    for (const std::string& e : sim_->events()) stats_.saves += e == "{\"op\":\"save\"}";

    if (was.valid && now.controller != 0 && now.controller == was.controller) {
        if (st.score < was.score)
            violation("score fell from " + std::to_string(was.score) + " to " + std::to_string(st.score));
        // Each burst costs exactly 1 and each life bubble brings exactly 5, and both leave the
        // field: the change must be 5l - b for l life bubbles and b bubbles that went away.
        const auto gone = [&](const std::vector<EntityId>& ids) {
            return static_cast<std::int64_t>(
                std::count_if(ids.begin(), ids.end(), [&](EntityId id) { return g.find(id) == nullptr; }));
        };
        const std::int64_t delta = st.health - was.health, lives = gone(was.life), bubbles = gone(was.growing);
        bool explained = false;
        for (std::int64_t l = 0; l <= lives && !explained; ++l) {
            const std::int64_t b = 5 * l - delta;
            explained = b >= 0 && b <= bubbles;
        }
        if (!explained)
            violation("health went from " + std::to_string(was.health) + " to " + std::to_string(st.health) +
                      " with " + std::to_string(lives) + " life bubbles and " + std::to_string(bubbles) +
                      " bubbles gone");
    } else if (was.valid && now.controller == 0 && was.controller == 0 && st.health != was.health) {
        violation("health changed outside a run");
    }
    // Every pop, burst and explosion is replaced, so a run's field keeps its size until a tapped
    // bomb ends it.
    if (was.valid && was.in_run && now.in_run && now.field != was.field)
        violation("the field went from " + std::to_string(was.field) + " to " + std::to_string(now.field) +
                  " entities");
    *seen_ = std::move(now);
}

std::uint64_t peak_rss_kib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<std::uint64_t>(u.ru_maxrss);
}

std::uint64_t current_rss_kib() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

}  // namespace plk::hardening
