#pragma once
// The tutorial: a page display of nine illustrated pages and the button that turns them.
// Pages only move forward; leaving and coming back starts again at page 0.
#include <array>
#include <string_view>

#include "game/game.hpp"

namespace plk {

struct TutorialPage {
    double x;
    double y;  // top of the first line; the others follow 38 below each other
    std::array<std::string_view, 3> lines;  // unused rows are empty
};

inline constexpr double tutorial_line_gap = 38;
inline constexpr int tutorial_last_page = 8;

// The page display (`tutorial`): the sprite frame is the page.
class Tutorial : public GameEntity {
public:
    const BitmapFont* tutorial_font = nullptr;

    int page() const { return static_cast<int>(image_index); }

    void on_create() override;
    void on_draw(Canvas&) override;
};

// The forward button: every press turns one page on (there is no guard).
class ForwardButton : public GameEntity {
public:
    void on_create() override;
    void on_press() override;
};

}  // namespace plk
