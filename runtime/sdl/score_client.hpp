#pragma once
// Delivers the queued posts of finished runs to the score server from a thread of its own, so
// the game never waits on the network. The queue and its file are touched only by the game's
// thread (in submit and poll); the worker only sends one body and reports how it went. A post
// the server refuses for good (a malformed or unverifiable run) is dropped; a network failure,
// an overloaded server or a rate limit keeps it for later, waiting longer after each failure.
#include <chrono>
#include <memory>
#include <string>

#include "runtime/score_service.hpp"

namespace plk {

class ScoreClient {
public:
    using Clock = std::chrono::steady_clock;
    ScoreClient(std::string server, ScoreQueue& queue);
    ~ScoreClient();
    ScoreClient(const ScoreClient&) = delete;
    ScoreClient& operator=(const ScoreClient&) = delete;

    void submit(std::string body);
    // Once a frame: takes the worker's answer, and hands it the next post when one is due.
    void poll(Clock::time_point now = Clock::now());
    // The last attempt failed for want of a server; nothing is shown, the posts wait.
    bool offline() const { return offline_; }

    struct Shared;

private:
    ScoreQueue& queue_;
    std::shared_ptr<Shared> shared_;
    std::string sent_;
    bool in_flight_ = false, offline_ = false;
    Clock::time_point next_try_{};
    std::chrono::seconds backoff_{0};
};

}  // namespace plk
