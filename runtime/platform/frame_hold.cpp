/*
 * Tracks focus and minimising separately, so regaining one does not end an absence caused by the
 * other, and turns them into a decision for each step.
 */
#include "runtime/platform/frame_hold.hpp"

namespace plk {

void FrameHold::note(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::focus_lost: unfocused_ = true; break;
        case T::focus_gained: unfocused_ = false; break;
        case T::minimized: minimised_ = true; break;
        case T::restored: minimised_ = false; break;
        default: break;
    }
}

FrameHold::Step FrameHold::next(bool unattended) {
    if (away() && unattended) {
        held_ = true;
        return Step::hold;
    }
    if (!held_) return Step::run;
    // Cleared here so that resume is returned once per hold.
    held_ = false;
    return Step::resume;
}

}  // namespace plk
