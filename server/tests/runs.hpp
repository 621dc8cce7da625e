#pragma once
// Runs made once per test binary and shared: making one replays a whole run.
#include <functional>
#include <string>
#include <vector>

#include "server/run_maker.hpp"

namespace plk::server::testing {

// A first launch's desktop run that qualifies and enters its name.
inline const RunPost& desktop_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 11;
        plan.name = "ALICE";
        return make_run(plan).post;
    }();
    return run;
}

// A run whose name is hostile to every layer a name passes through.
inline const RunPost& hostile_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 12;
        plan.play_frames = 400;
        plan.name = "<b>\x01'); DROP TABLE scores;--\x7f\xff";
        return make_run(plan).post;
    }();
    return run;
}

// A run of a launch that found a settings file already there.
inline const std::string& earlier_save() {
    static const std::string save = "[check]\ninit=1\n";
    return save;
}
inline const RunPost& saved_run() {
    static const RunPost run = [] {
        RunPlan plan;
        plan.seed = 13;
        plan.name = "CARA";
        plan.save = earlier_save();
        return make_run(plan).post;
    }();
    return run;
}

// Submissions that differ from `run` only in what does not change its play: input that does
// nothing, the desktop system, the settings file's spelling, the name. Each is the same entry.
struct SamePlay {
    const char* what;
    std::function<void(RunPost&)> edit;
};
inline std::vector<SamePlay> same_play_edits() {
    const auto at_frame_1 = [](RunPost& p, InputEvent e) { p.events.insert(p.events.begin(), {1, e}); };
    return {
        {"an unused pointer moved off the field at frame 1",
         [=](RunPost& p) {
             InputEvent e;
             e.type = InputEvent::Type::move;
             e.x = -500;
             e.y = -500;
             e.pointer = 7;
             at_frame_1(p, e);
         }},
        {"a release of a pointer never pressed",
         [=](RunPost& p) {
             InputEvent e;
             e.type = InputEvent::Type::release;
             e.pointer = 8;
             at_frame_1(p, e);
         }},
        {"focus gained at frame 1",
         [=](RunPost& p) {
             InputEvent e;
             e.type = InputEvent::Type::focus_gained;
             at_frame_1(p, e);
         }},
        {"windows instead of linux", [](RunPost& p) { p.os = "windows"; }},
        {"macos instead of linux", [](RunPost& p) { p.os = "macos"; }},
        {"a trailing line in the settings file", [](RunPost& p) { p.save += "\n[unused]\nnote=1\n"; }},
        {"another name entered",
         [](RunPost& p) {
             p.name = "BOB";
             for (RecordedEvent& r : p.events)
                 if (r.event.type == InputEvent::Type::dialog) r.event.answer.text = "BOB";
         }},
    };
}

}  // namespace plk::server::testing
