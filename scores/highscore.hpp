#pragma once
// The high-score entity: name entry after a qualifying run (mode 1), the leaderboard post or the
// way back after one that did not qualify (mode 2), and the table screen fading in (mode 0).
#include <array>
#include <string>
#include <string_view>

#include "game/game.hpp"

namespace plk {

class HighScore : public GameEntity {
public:
    // 0 nothing to do, 1 make the entry in the next step, 2 arm the screen's timer, 3 nothing.
    int status = 0;
    int request = -1;  // the name dialog's request identifier; -1 while none is open
    std::array<double, 10> row_alpha{};
    std::array<int, 10> row_delay{};
    static constexpr double alpha_step = 0.02;
    static constexpr int delay_unit = 12;

    void on_create() override;
    void on_dialog(const DialogAnswer&) override;
    void on_step() override;
    void on_timer(int k) override;
    void on_draw(Canvas&) override;

private:
    void make_entry();
    bool leaving_ = false;  // desktop, mode 2: the scene is about to change
};

inline constexpr std::size_t max_name_chars = 16;
// The first `max_chars` characters of a UTF-8 text, cut between characters only. A stray
// continuation byte counts as a character of its own.
std::string cut_to_chars(std::string_view text, std::size_t max_chars);

}  // namespace plk
