#pragma once
// Frames held while nobody watches. A run that nothing can pause (after Enter took its pause
// button away) must not go on by itself in a window without focus, a minimised one or a hidden
// tab, where it would lose health unattended. The loop then stops stepping, as a phone's system
// suspends an app, and goes on from the same frame when the player is back: no overlay is made
// and nothing of the game is touched, so a recorded session replays the same. Where a pause
// button stands, losing the window presses it instead, and nothing is held.
#include <cstdint>

#include "runtime/input.hpp"

namespace plk {

class FrameHold {
public:
    enum class Step : std::uint8_t {
        run,     // step as usual
        hold,    // step nothing now
        resume,  // the first step after a hold: the clock starts afresh, so the time away is
                 // neither caught up nor counted
    };

    // The platform's focus and visibility events, as they arrive.
    void note(const InputEvent&);
    // For a platform that learns of visibility outside its events (a page's hidden tab).
    void set_minimised(bool minimised) { minimised_ = minimised; }
    // Nobody watches: the window lost its focus or was minimised (a hidden tab counts as
    // minimised).
    bool away() const { return unfocused_ || minimised_; }

    // Asked before each step; `unattended`: the game's answer whether a run would go on by
    // itself with nothing to pause it.
    Step next(bool unattended);

private:
    bool unfocused_ = false;
    bool minimised_ = false;
    bool held_ = false;
};

}  // namespace plk
