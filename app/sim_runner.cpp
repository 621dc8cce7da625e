#include "app/sim_runner.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "app/launch.hpp"
#include "app/leaderboards.hpp"
#include "runtime/platform/json.hpp"
#include "runtime/temp_dir.hpp"

namespace plk {
std::filesystem::path make_temp_save_dir() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    // Falls back to /tmp when the system names no temporary directory. Any later failure gives an
    // empty path.
    const std::filesystem::path pattern = make_unique_dir(ec ? std::filesystem::path("/tmp") : base, "plinkora-sim");
    if (pattern.empty()) return {};
    std::filesystem::path made = std::filesystem::absolute(pattern, ec);
    return ec ? std::filesystem::path() : made;
}

// The initialisers run in the header's declaration order, which matters: config_ is read by the
// rest, log_ precedes the audio and services that point to it, and image_canvas_ is filled before
// canvas_ takes its raw pointer.
Simulation::Simulation(SimConfig config)
    : config_(std::move(config)),
      save_dir_(config_.save_dir.empty() ? make_temp_save_dir() : config_.save_dir),
      temporary_dir_(config_.save_dir.empty() || config_.remove_save_dir),
      audio_(&log_, static_cast<std::string_view (*)(Sound)>(&name_of)),
      image_canvas_(std::move(config_.image_canvas)),
      canvas_(image_canvas_.get(), config_.keep_draws),
      services_(&log_, save_dir_, config_.os, config_.signed_in, config_.settings.game_id) {
    services_.set_score_server(!config_.settings.score_server.empty());
    services_.echo_notices = config_.echo_notices;
    const std::uint64_t seed = config_.script.seed.value_or(config_.seed);
    game_ = launch_game(Platform{canvas_, audio_, services_}, seed, config_.settings);
    // Both hooks use the finished game, so they are set after launch_game returns.
    services_.on_leaderboard_show = [this] { show_own_leaderboards(*game_); };
    game_->on_scene_change = [this](const std::string& scene) {
        log_.add("{\"op\":\"scene\",\"to\":" + json::quote(scene) + "}");
    };
}

Simulation::~Simulation() {
    // The game goes first, while its save directory and platform objects still exist.
    game_.reset();
    if (temporary_dir_ && !save_dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(save_dir_, ec);
    }
}

void Simulation::step() {
    log_.clear();
    std::vector<InputEvent> events = config_.script.at(game_->frame());
    events.insert(events.end(), injected_.begin(), injected_.end());
    // Emptied before the game steps, so anything injected during the frame waits for the next one.
    injected_.clear();
    address_answers(events, services_.last_dialog());
    game_->step(events);
}

void Simulation::run(std::uint64_t frames) {
    for (std::uint64_t i = 0; i < frames; ++i) step();
}

// Steps before it asks, so done is not tested on the starting state, and a limit of 0 returns
// false at once.
bool Simulation::run_until(const std::function<bool()>& done, std::uint64_t limit) {
    for (std::uint64_t i = 0; i < limit; ++i) {
        step();
        if (done()) return true;
    }
    return false;
}

void Simulation::inject(InputEvent e) { injected_.push_back(std::move(e)); }

// Only queues the event; a press and release queued together reach the game in the same frame, in
// call order.
void Simulation::press(double x, double y, int pointer) {
    InputEvent e;
    e.type = InputEvent::Type::press;
    e.x = x;
    e.y = y;
    e.pointer = pointer;
    inject(e);
}

void Simulation::release(int pointer) {
    InputEvent e;
    e.type = InputEvent::Type::release;
    e.pointer = pointer;
    inject(e);
}

void Simulation::key(Key k) {
    InputEvent e;
    e.type = InputEvent::Type::key;
    e.key = k;
    inject(e);
}

// Names no dialog itself; step() passes the latest dialog's number to address_answers.
void Simulation::answer_dialog(bool ok, std::string text) {
    InputEvent e;
    e.type = InputEvent::Type::dialog;
    e.answer.ok = ok;
    e.answer.text = std::move(text);
    inject(e);
}

}  // namespace plk
