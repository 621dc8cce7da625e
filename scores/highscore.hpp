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
    enum class Status : std::uint8_t {
        idle = 0,
        entry_due = 1,      // make the entry in the next step
        timer_due = 2,      // arm the screen's timer in the next step
        idle_on_phone = 3,  // a phone's screen: nothing to do
    };
    Status status = Status::idle;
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
// The first `max_chars` code points of a UTF-8 text, cut between characters as a reader sees
// them only: a letter is never parted from its combining marks, so the cut may keep fewer. A
// stray continuation byte counts as a code point of its own.
std::string cut_to_chars(std::string_view text, std::size_t max_chars);

}  // namespace plk
