/*
 * Stands in for the platform by turning requests into JSON objects in the event log, in call
 * order, without carrying them out. Finished runs and notices are also kept in memory, where tests
 * can read them with or without a log.
 */
#include "runtime/headless/fake_services.hpp"

#include <iostream>

#include "runtime/platform/json.hpp"

namespace plk {

int FakeServices::dialog_request(std::string_view prompt, std::string_view default_text) {
    log("{\"op\":\"dialog\",\"prompt\":" + json::quote(prompt) + ",\"default\":" +
        json::quote(default_text) + "}");
    // Incremented first, so the first request returns 1 and 0 stays free to mean none.
    return ++last_dialog_;
}

void FakeServices::notice(std::string_view text) {
    notices_.emplace_back(text);
    if (echo_notices) std::cerr << "plinkora-sim: " << text << "\n";
}

void FakeServices::leaderboard_sign_in() { log("{\"op\":\"sign_in\"}"); }
void FakeServices::leaderboard_show() {
    log("{\"op\":\"show_leaderboards\"}");
    // Called after logging, so whatever the callback logs follows the request that caused it.
    if (on_leaderboard_show) on_leaderboard_show();
}

void FakeServices::leaderboard_post(std::string_view board, std::int64_t score) {
    log("{\"op\":\"post\",\"board\":" + json::quote(board) + ",\"score\":" + std::to_string(score) + "}");
}

void FakeServices::run_finished(std::string_view name, std::int64_t score) {
    // Stored whether or not a score server is set; that setting decides only about the log entry.
    finished_.push_back({std::string(name), score});
    if (score_server_)
        log("{\"op\":\"post\",\"board\":\"score_server\",\"name\":" + json::quote(name) +
            ",\"score\":" + std::to_string(score) + "}");
}

void FakeServices::ads_init(std::string_view unit) {
    log("{\"op\":\"ads_init\",\"unit\":" + json::quote(unit) + "}");
}
void FakeServices::ads_load() { log("{\"op\":\"ads_load\"}"); }
void FakeServices::ads_show() { log("{\"op\":\"ads_show\"}"); }

void FakeServices::open_url(std::string_view url) {
    log("{\"op\":\"open_url\",\"url\":" + json::quote(url) + "}");
}

}  // namespace plk
