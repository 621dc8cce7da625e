#pragma once
// The buttons of the game-over screen (restart, high scores, main), the submit button with its
// burst of stars, and the main button's second life on the pause overlay. One class over a
// table: each kind differs only in its size, flags, fade phase and scene code.
#include <cstdint>
#include <span>

#include "game/shared_kinds.hpp"

namespace plk {

enum class FadePhase : std::uint8_t { step, end_step };

struct GameOverButtonRule {
    Kind kind;
    double size;                // where the pop-in ends, both axes
    double created_scale;       // scale set right after the pop-in starts; 0 for none
    FadePhase fade_phase;
    bool blocked_by_highscore;  // presses are dropped while a HighScore entity exists
    void (*set_flags)(Game&);   // what the first press writes
    SceneCode scene_code;
    bool restores_volume;       // sets the music back to full when it hands over
    int star_delay;             // frames until the burst of stars; -1 for none
};

std::span<const GameOverButtonRule> gameover_button_rules();
const GameOverButtonRule& gameover_button_rule(Kind);

inline constexpr int star_burst_count = 14;

class GameOverButton : public OncePressed {
public:
    explicit GameOverButton(const GameOverButtonRule& rule) : rule_(rule) {}

    void on_create() override;
    void on_timer(int k) override;
    void on_press() override;
    void on_step() override;
    void on_end_step() override;

private:
    void fade();
    const GameOverButtonRule& rule_;
};

}  // namespace plk
