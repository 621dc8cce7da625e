#pragma once
// Where a run stands, for what the device's own controls mean at this moment: whether a lost
// window pauses (the pause asks), what the system back key (a phone's back gesture) means,
// whether the screen should stay awake and whether a loop must hold its frames while nobody
// watches (a platform shell asks between frames).
#include <cstdint>

#include "game/game.hpp"

namespace plk {

enum class SystemBack : std::uint8_t {
    leave,      // the title or the splash: the platform does what it does at an app's root
    backspace,  // a screen with a back button: the game's own Backspace
    pause,      // a run with its pause button: pause it as losing focus does
    ignore,     // anything else (a countdown, the pause, game over, a fade): stay
};

SystemBack system_back(const Game&);

// A run whose director stands and whose end has not begun, that is playing or counting down,
// paused or not.
bool run_under_way(const Game&);
bool paused(const Game&);
// Whether a lost window, a pause key or the system back key pauses now: they press the pause
// button, so only where it stands (after Enter ended a pause, the rest of the run has none).
bool can_pause(const Game&);
// A run that would go on by itself with nothing to pause it (its pause button gone after Enter):
// while nobody watches, the platform holds its frames rather than let it lose health unattended.
bool unattended_run(const Game&);
// A run under way and not paused: the screen stays awake.
bool keeps_screen_awake(const Game&);

}  // namespace plk
