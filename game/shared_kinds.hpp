#pragma once
// The fields one subsystem reads or writes on another's entities. The kinds themselves are
// made by name and live in their own subsystems; these bases are all that the others see.
#include "game/game.hpp"

namespace plk {

// A button that takes one press: the pause asks whether the main button was pressed.
class OncePressed : public GameEntity {
public:
    int touch = 0;  // 1 once a press was taken; later presses are ignored
};

// A control that fades out and goes with the menu it stands on (the play button tells it).
class Dismissible : public GameEntity {
public:
    int destroybutton = 0;  // 1: fade out and remove yourself
};

// The floating "+n" label that a pop leaves; its code picks the text and the font.
class Label : public GameEntity {
public:
    int scoreplus = 0;
};

// Creates a label at the point and gives it its code.
void make_label(Game&, double x, double y, int code);

// Where the pause button stands, and where the pause overlay puts its resume button.
inline constexpr double pause_button_x = 250, pause_button_y = 48;

// Makes the countdown's director, which stands off-screen.
void start_countdown(Game&);

}  // namespace plk
