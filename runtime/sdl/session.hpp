#pragma once
// Feeds the engine one frame at a time: live input gathered since the previous frame, or a
// recorded script's events for the frame, and optionally records what each frame consumed in
// the simulator's script format (seed first), so a desktop session replays headless.
#include <cstdint>
#include <ostream>
#include <vector>

#include "runtime/engine.hpp"
#include "runtime/platform/script.hpp"

namespace plk {

class SdlServices;

class Session {
public:
    // `replay` (when given) replaces live input; `record` (when given) receives the script.
    Session(Engine&, SdlServices&, std::uint64_t seed, std::ostream* record = nullptr,
            const Script* replay = nullptr);

    // Live input for the next frame (ignored while replaying). Moves of a pointer within one
    // frame collapse into the last one.
    void add(const InputEvent&);
    // Runs one frame with its events: a dialog answer given since the previous frame is one
    // of them, so it always arrives in a frame after its request.
    void step();
    bool replaying() const { return replay_ != nullptr; }

private:
    Engine& engine_;
    SdlServices& services_;
    std::ostream* record_;
    const Script* replay_;
    std::vector<InputEvent> pending_;
};

}  // namespace plk
