#pragma once
// Platform services for the simulator and tests: the system is chosen by option, the clock is
// fixed, and every request is logged; dialog answers come from the input script.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/headless/event_log.hpp"
#include "runtime/services.hpp"

namespace plk {

class FakeServices : public Services {
public:
    FakeServices(EventLog* log, std::filesystem::path save_dir, Os os = Os::linux,
                 bool signed_in = false, std::int64_t game_id = 0)
        : log_(log), save_dir_(std::move(save_dir)), os_(os), signed_in_(signed_in), game_id_(game_id) {}

    Os os() const override { return os_; }
    std::int64_t game_id() const override { return game_id_; }
    double now() const override { return 46014.5; }  // 2025-12-23 noon, fixed for replays
    std::filesystem::path save_dir() const override { return save_dir_; }
    int dialog_request(std::string_view prompt, std::string_view default_text) override;
    bool leaderboard_signed_in() const override { return signed_in_; }
    void leaderboard_sign_in() override;
    void leaderboard_show() override;
    void leaderboard_post(std::string_view board, std::int64_t score) override;
    void ads_init(std::string_view unit) override;
    void ads_load() override;
    void ads_show() override;
    void open_url(std::string_view url) override;
    void set_double_click_emulation(bool on) override { double_click_ = on; }
    void saved() override { log("{\"op\":\"save\"}"); }
    // What showing the leaderboards does after the request is logged (the game's own table).
    std::function<void()> on_leaderboard_show;
    void run_finished(std::string_view name, std::int64_t score) override;

    struct FinishedRun {
        std::string name;
        std::int64_t score = 0;
    };
    // Every run the game reported finished, in order.
    const std::vector<FinishedRun>& finished_runs() const { return finished_; }
    // With a score server named, each finished run shows in the trace as the post it would be.
    void set_score_server(bool named) { score_server_ = named; }
    // Kept for tests; the simulator also prints them (echo_notices).
    void notice(std::string_view text) override;
    const std::vector<std::string>& notices() const { return notices_; }
    bool echo_notices = false;
    // Kept here, not in the trace: the trace lists the game's own platform requests, and the
    // committed replays stay valid across backends that cannot buzz.
    void vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }

    void set_game_id(std::int64_t id) { game_id_ = id; }
    // The identifier of the latest dialog request, 0 before the first; answers carry it.
    int last_dialog() const { return last_dialog_; }
    bool double_click_emulation() const { return double_click_; }
    const std::vector<int>& vibrations() const { return vibrations_; }

private:
    void log(std::string json) {
        if (log_) log_->add(std::move(json));
    }
    EventLog* log_;
    std::filesystem::path save_dir_;
    Os os_;
    bool signed_in_;
    std::int64_t game_id_;
    int last_dialog_ = 0;
    bool double_click_ = true;
    bool score_server_ = false;
    std::vector<FinishedRun> finished_;
    std::vector<std::string> notices_;
    std::vector<int> vibrations_;
};

}  // namespace plk
