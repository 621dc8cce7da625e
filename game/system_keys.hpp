#pragma once
// Where a run stands, for what the device's own controls mean at this moment: whether a lost
// window pauses (the pause asks), what the system back key (a phone's back gesture) means and
// whether the screen should stay awake (a platform shell asks between frames).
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
// Whether a lost window (or the system back key) pauses now: no pause yet, and a run under way
// or its pause button there (which pauses whatever state the run is in).
bool can_pause(const Game&);
// A run under way and not paused: the screen stays awake.
bool keeps_screen_awake(const Game&);

}  // namespace plk
