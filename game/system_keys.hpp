#pragma once
// What the device's own controls mean for the game at this moment, for a platform shell to
// ask between frames: the system back key (a phone's back gesture) and whether the screen
// should stay awake.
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

// True from the play press's countdown until game over, except while paused.
bool run_under_way(const Game&);

}  // namespace plk
