#pragma once
// The desktop's way to the score server: each post goes out from a thread of its own, so the
// game never waits on the network; the queue and its file stay on the game's thread.
#include <functional>
#include <memory>
#include <string>

#include "runtime/platform/score_service.hpp"

namespace plk {

class ScoreClient {
public:
    using Clock = ScoreDelivery::Clock;
    ScoreClient(std::string server, ScoreQueue& queue);

    void submit(std::string body) { delivery_.submit(std::move(body)); }
    void poll(Clock::time_point now = Clock::now()) { delivery_.poll(now); }
    bool offline() const { return delivery_.offline(); }
    // Told once when the server refuses a run for its length.
    void on_too_long(std::function<void(const std::string&)> tell) { delivery_.on_too_long = std::move(tell); }

private:
    class ThreadTransport : public ScoreTransport {
    public:
        explicit ThreadTransport(std::string server);
        ~ThreadTransport() override;
        void send(const std::string& body) override;
        std::optional<int> take_status() override;
        struct Shared;

    private:
        std::shared_ptr<Shared> shared_;
    };
    ThreadTransport transport_;
    ScoreDelivery delivery_;
};

}  // namespace plk
