#include "runtime/sdl/score_client.hpp"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/sdl/http_post.hpp"

namespace plk {

// What the game's thread and the worker share; the worker keeps it alive past the client, so
// quitting the game never waits for an answer.
struct ScoreClient::ThreadTransport::Shared {
    std::string server;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<std::string> job;
    std::optional<int> status;
    bool stop = false;
};

// transport_ is declared before delivery_, so it is built first and destroyed last, as delivery_
// refers to it.
ScoreClient::ScoreClient(std::string server, ScoreQueue& queue)
    : transport_(std::move(server)), delivery_(queue, transport_) {}

ScoreClient::ThreadTransport::ThreadTransport(std::string server) : shared_(std::make_shared<Shared>()) {
    shared_->server = std::move(server);
    std::thread([shared = shared_] {
        // Nothing the HTTP layer throws may end the game: a post that throws had no answer.
        std::unique_ptr<HttpPost> http;
        for (;;) {
            std::string body;
            {
                std::unique_lock lock(shared->mutex);
                shared->wake.wait(lock, [&] { return shared->stop || shared->job; });
                if (shared->stop) return;
                body = std::move(*shared->job);
                shared->job.reset();
            }
            int status = 0;
            try {
                if (!http) http = std::make_unique<HttpPost>(shared->server);
                status = http->post("/api/runs", body);
            } catch (...) {
                http.reset();
                status = 0;
            }
            std::lock_guard lock(shared->mutex);
            shared->status = status;
        }
    }).detach();
}

ScoreClient::ThreadTransport::~ThreadTransport() {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
}

void ScoreClient::ThreadTransport::send(const std::string& body) {
    std::lock_guard lock(shared_->mutex);
    // There is one slot: a job the worker has not picked up is replaced.
    shared_->job = body;
    shared_->status.reset();
    shared_->wake.notify_all();
}

std::optional<int> ScoreClient::ThreadTransport::take_status() {
    std::lock_guard lock(shared_->mutex);
    std::optional<int> s = shared_->status;
    shared_->status.reset();
    return s;
}

}  // namespace plk
