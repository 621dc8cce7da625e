#include "runtime/sdl/score_client.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <httplib.h>

namespace plk {
namespace {

constexpr std::chrono::seconds first_backoff{15}, longest_backoff{600};

enum class Outcome { delivered, refused, retry };

Outcome outcome_of(const httplib::Result& res) {
    if (!res) return Outcome::retry;
    const int s = res->status;
    if (s >= 200 && s < 300) return Outcome::delivered;
    if (s == 429 || s >= 500) return Outcome::retry;
    return Outcome::refused;
}

}  // namespace

// What the game's thread and the worker share; the worker keeps it alive past the client, so
// quitting the game never waits for an answer.
struct ScoreClient::Shared {
    std::string server;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<std::string> job;
    std::optional<Outcome> answer;
    bool stop = false;
};

ScoreClient::ScoreClient(std::string server, ScoreQueue& queue)
    : queue_(queue), shared_(std::make_shared<Shared>()) {
    shared_->server = std::move(server);
    std::thread([shared = shared_] {
        httplib::Client client(shared->server);
        client.set_connection_timeout(3, 0);
        client.set_read_timeout(10, 0);
        client.set_write_timeout(10, 0);
        for (;;) {
            std::string body;
            {
                std::unique_lock lock(shared->mutex);
                shared->wake.wait(lock, [&] { return shared->stop || shared->job; });
                if (shared->stop) return;
                body = *shared->job;
            }
            const Outcome outcome = outcome_of(client.Post("/api/runs", body, "application/json"));
            std::lock_guard lock(shared->mutex);
            shared->job.reset();
            shared->answer = outcome;
        }
    }).detach();
}

ScoreClient::~ScoreClient() {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
}

void ScoreClient::submit(std::string body) {
    queue_.push(std::move(body));
    // A new run is worth an attempt now, whatever the last failure was.
    next_try_ = {};
    poll();
}

void ScoreClient::poll(Clock::time_point now) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->answer) {
        const Outcome outcome = *shared_->answer;
        shared_->answer.reset();
        in_flight_ = false;
        lock.unlock();
        if (outcome == Outcome::retry) {
            offline_ = true;
            backoff_ = std::min(longest_backoff, backoff_.count() ? backoff_ * 2 : first_backoff);
            next_try_ = now + backoff_;
        } else {
            offline_ = false;
            backoff_ = {};
            // Unless newer posts pushed it out of the queue meanwhile.
            if (!queue_.pending().empty() && queue_.pending().front() == sent_) queue_.pop_front();
        }
        lock.lock();
    }
    if (in_flight_ || queue_.pending().empty() || now < next_try_) return;
    sent_ = queue_.pending().front();
    shared_->job = sent_;
    in_flight_ = true;
    shared_->wake.notify_all();
}

}  // namespace plk
