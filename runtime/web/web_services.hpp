#pragma once
// Platform services in a browser: identity from the user agent, the clock, the name dialog
// as an HTML text field over the canvas (so that a phone shows its keyboard), the store page
// in a new tab, the save area in IndexedDB, and the vibrator. Leaderboards and ads do not exist here.
#include <functional>
#include <optional>
#include <string>

#include "runtime/input.hpp"
#include "runtime/services.hpp"

namespace plk {

class WebServices : public Services {
public:
    // Where the settings files live: an IDBFS mount, synced in before the game starts.
    static constexpr const char* save_mount = "/plinkora";

    explicit WebServices(std::int64_t game_id);

    Os os() const override { return os_; }
    std::int64_t game_id() const override { return game_id_; }
    double now() const override;
    std::filesystem::path save_dir() const override { return save_mount; }

    int dialog_request(std::string_view prompt, std::string_view default_text) override;

    bool leaderboard_signed_in() const override { return false; }
    void leaderboard_sign_in() override {}
    void leaderboard_show() override {
        if (on_leaderboard_show) on_leaderboard_show();
    }
    void leaderboard_post(std::string_view, std::int64_t) override {}
    void ads_init(std::string_view) override {}
    void ads_load() override {}
    void ads_show() override {}

    void open_url(std::string_view url) override;
    // Browsers have no double-click emulation of a secondary button to turn off.
    void set_double_click_emulation(bool) override {}
    // Writes the save area back to IndexedDB.
    void saved() override;
    void run_finished(std::string_view name, std::int64_t score) override {
        if (on_run_finished) on_run_finished(name, score);
    }

    // Set when the page names a score server: where finished runs go.
    std::function<void(std::string_view name, std::int64_t score)> on_run_finished;
    // What showing the leaderboards does (a browser has no leaderboard service of its own).
    std::function<void()> on_leaderboard_show;
    // The score server the page names (its `score_server` parameter); empty: none.
    static std::string score_server();

    // The Vibration API, where the browser has one.
    void vibrate(int milliseconds) override;

    // The dialog's answer, once the player gave one; taken once.
    std::optional<DialogAnswer> take_answer();
    bool dialog_open() const;

private:
    Os os_;
    std::int64_t game_id_;
    int last_dialog_ = 0;
};

}  // namespace plk
