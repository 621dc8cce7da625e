#pragma once
// Platform services: identity, clock, name dialog, leaderboard, ads, browser and save area.
// Every request is fire-and-forget except the dialog, whose answer arrives as input later.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace plk {

enum class Os : std::uint8_t { windows, macos, linux, android, ios };
std::string_view name_of(Os);

class Services {
public:
    virtual ~Services() = default;
    virtual Os os() const = 0;
    virtual std::int64_t game_id() const = 0;
    // Current date-time as a number (days since 1899-12-30, with the time as a fraction).
    virtual double now() const = 0;
    virtual std::filesystem::path save_dir() const = 0;

    // Returns the request identifier; the answer comes back as an input event.
    virtual int dialog_request(std::string_view prompt, std::string_view default_text) = 0;

    virtual bool leaderboard_signed_in() const = 0;
    virtual void leaderboard_sign_in() = 0;
    virtual void leaderboard_show() = 0;
    virtual void leaderboard_post(std::string_view board, std::int64_t score) = 0;
    // Told on every system when a finished run's score has its final name: after the name
    // entry of a qualifying run, at the hand-over of one that did not qualify. A backend with a
    // score server sends the run there; the others ignore it.
    virtual void run_finished(std::string_view name, std::int64_t score) {
        (void)name;
        (void)score;
    }

    virtual void ads_init(std::string_view unit) = 0;
    virtual void ads_load() = 0;
    virtual void ads_show() = 0;

    virtual void open_url(std::string_view url) = 0;
    virtual void set_double_click_emulation(bool on) = 0;
    // Told after the game wrote its settings file (the simulator's trace shows it).
    virtual void saved() {}
    // A line for whoever runs the game, about something it goes without (saving); the game says
    // each such thing once. Standard error by default.
    virtual void notice(std::string_view text);
    // A buzz of the device, where it has a vibrator; fire-and-forget like every request.
    virtual void vibrate(int milliseconds) { (void)milliseconds; }
};

}  // namespace plk
