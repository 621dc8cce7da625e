/*
 * Hands the engine each frame's input, either from the replay script or from the live events
 * gathered by add. step picks the source, writes the events to the record if there is one, then
 * runs the engine on them.
 */
#include "runtime/sdl/session.hpp"

#include "runtime/sdl/sdl_services.hpp"

namespace plk {

Session::Session(Engine& engine, SdlServices& services, std::uint64_t seed, std::ostream* record,
                 const Script* replay)
    : engine_(engine), services_(services), record_(record), replay_(replay) {
    if (record_) *record_ << "seed " << seed << '\n';
}

void Session::add(const InputEvent& e) {
    if (replay_) return;
    // Only the newest pending event is compared, so a press between two moves keeps its place in
    // the order.
    if (e.type == InputEvent::Type::move && !pending_.empty()) {
        InputEvent& last = pending_.back();
        if (last.type == InputEvent::Type::move && last.pointer == e.pointer) {
            last = e;
            return;
        }
    }
    pending_.push_back(e);
}

void Session::step() {
    std::vector<InputEvent> events;
    if (replay_) {
        events = replay_->at(engine_.frame());
        address_answers(events, services_.last_dialog());
    } else {
        events.swap(pending_);
        if (auto answer = services_.dialog().take_answer()) {
            InputEvent e;
            e.type = InputEvent::Type::dialog;
            e.answer = std::move(*answer);
            events.push_back(std::move(e));
        }
    }
    if (record_) {
        // Written before engine_.step, so each line carries the frame number that a replay looks
        // up.
        for (const InputEvent& e : events) *record_ << script_line(engine_.frame(), e) << '\n';
        record_->flush();
    }
    engine_.step(events);
}

}  // namespace plk
