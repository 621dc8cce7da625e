#pragma once
// Platform services of the desktop game: identity, clock, the per-user save area, the browser
// and the in-game name dialog. Desktop systems have no ads, and Linux no leaderboard service.
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/input.hpp"
#include "runtime/sdl/name_dialog.hpp"
#include "runtime/sdl/notice.hpp"
#include "runtime/sdl/url_opener.hpp"
#include "runtime/services.hpp"

namespace plk {

// The per-user save area for the game (made if missing); empty when there is none, with `why`
// (when given) saying what is missing.
std::filesystem::path pref_path(std::string* why = nullptr);
// Where the XDG rules put the game's data on Linux and the BSDs, from the values of
// XDG_DATA_HOME and HOME (null when unset): an empty or relative XDG_DATA_HOME counts as unset,
// and without an absolute HOME there is no place. Not made; empty when there is none.
std::filesystem::path xdg_save_area(const char* xdg_data_home, const char* home, std::string* why = nullptr);

class SdlServices : public Services {
public:
    // `scripted`: a replay answers dialogs from its script, so none is shown.
    SdlServices(std::int64_t game_id, std::filesystem::path save_dir, bool scripted = false)
        : game_id_(game_id), save_dir_(std::move(save_dir)), scripted_(scripted) {}

    Os os() const override;
    std::int64_t game_id() const override { return game_id_; }
    double now() const override;
    std::filesystem::path save_dir() const override { return save_dir_; }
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
    // A browser that cannot be opened leaves a notice for the player.
    void open_url(std::string_view url) override;
    // A mouse has no double-tap emulation to turn off.
    void set_double_click_emulation(bool) override {}
    void run_finished(std::string_view name, std::int64_t score) override {
        if (on_run_finished) on_run_finished(name, score);
    }

    // Set when a score server is named: where finished runs go.
    std::function<void(std::string_view name, std::int64_t score)> on_run_finished;
    // What showing the leaderboards does (the desktop has no leaderboard service of its own).
    std::function<void()> on_leaderboard_show;

    NameDialog& dialog() { return dialog_; }
    // Takes what the browser requests came to: a failed one shows the notice from `now_ms`.
    void update(std::uint64_t now_ms);
    const Notice& notice() const { return notice_; }
    // A line for the player, shown over the field from the next update on.
    void tell_player(std::string text) { told_ = std::move(text); }
    UrlOpener& url_opener() { return opener_; }
    int last_dialog() const { return last_dialog_; }

private:
    std::int64_t game_id_;
    std::filesystem::path save_dir_;
    bool scripted_;
    int last_dialog_ = 0;
    NameDialog dialog_;
    Notice notice_;
    std::string told_;
    UrlOpener opener_;
};

}  // namespace plk
