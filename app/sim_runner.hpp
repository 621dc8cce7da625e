#pragma once
// The headless game: the real game over the recording backend, stepped frame by frame from an
// input script. The simulator and every scenario test drive the game through this.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "runtime/headless/event_log.hpp"
#include "runtime/headless/fake_services.hpp"
#include "runtime/platform/image_canvas.hpp"
#include "runtime/headless/recording_audio.hpp"
#include "runtime/headless/recording_canvas.hpp"
#include "runtime/platform/script.hpp"

namespace plk {

struct SimConfig {
    std::uint64_t seed = 1;
    Os os = Os::linux;
    bool signed_in = false;
    // Empty: a fresh temporary directory, removed when the simulation ends; when none can be
    // made the game runs without a save area and saves nothing.
    std::filesystem::path save_dir;
    bool remove_save_dir = false;  // the directory is removed when the simulation ends
    bool echo_notices = false;     // the game's notices go to standard error too
    Script script;
    Settings settings;
    // When set, every frame is also drawn through this canvas (screenshots).
    std::unique_ptr<ImageCanvas> image_canvas;
    // The recording canvas keeps every draw of the frame (for tests that look at them).
    bool keep_draws = false;
};

// A fresh directory under the system's temporary one; empty when none can be made.
std::filesystem::path make_temp_save_dir();

class Simulation {
public:
    explicit Simulation(SimConfig config = {});
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Runs one frame with the script's events for it and any injected ones.
    void step();
    void run(std::uint64_t frames);
    // Runs frames until `done` holds (checked after each frame) or `limit` frames have passed;
    // true when it held.
    bool run_until(const std::function<bool()>& done, std::uint64_t limit = 100000);
    // Applies at the start of the next frame, after the script's events.
    void inject(InputEvent);
    void press(double x, double y, int pointer = 0);
    void release(int pointer = 0);
    void key(Key);
    void answer_dialog(bool ok, std::string text = {});

    Game& game() { return *game_; }
    RecordingAudio& audio() { return audio_; }
    FakeServices& services() { return services_; }
    RecordingCanvas& canvas() { return canvas_; }
    ImageCanvas* image_canvas() { return image_canvas_.get(); }
    // Events that reached the platform during the last frame.
    const std::vector<std::string>& events() const { return log_.events(); }
    const std::filesystem::path& save_dir() const { return save_dir_; }

private:
    SimConfig config_;
    std::filesystem::path save_dir_;
    bool temporary_dir_ = false;
    EventLog log_;
    RecordingAudio audio_;
    std::unique_ptr<ImageCanvas> image_canvas_;
    RecordingCanvas canvas_;
    FakeServices services_;
    std::unique_ptr<Game> game_;
    std::vector<InputEvent> injected_;
};

}  // namespace plk
