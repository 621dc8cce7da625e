#pragma once
// Posts to the score server through the browser's fetch: the page's script sends the body and
// keeps the answer's status until the game's next frame takes it.
#include "runtime/platform/score_service.hpp"

namespace plk {

class WebScoreTransport : public ScoreTransport {
public:
    explicit WebScoreTransport(std::string server) : server_(std::move(server)) {}
    void send(const std::string& body) override;
    std::optional<int> take_status() override;

private:
    std::string server_;
    int request_ = 0;
};

}  // namespace plk
