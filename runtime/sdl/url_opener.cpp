/*
 * Starts an opener for each address and queues whether it succeeded. Where a child process is
 * spawned, a detached thread waits for its exit and reports to the shared state; elsewhere SDL
 * answers before open returns. The mutex in that state guards both the queue and the pending
 * count.
 */
#include "runtime/sdl/url_opener.hpp"

#include <SDL.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace plk {

struct UrlOpener::State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<bool> results;
    int pending = 0;

    // Result and count change under one lock, so whoever sees nothing pending finds every result
    // queued.
    void finish(bool ok) {
        std::lock_guard lock(mutex);
        results.push_back(ok);
        --pending;
        done.notify_all();
    }
};

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)), state_(std::make_shared<State>()) {}

// A request still under way at exit is left to its thread, which holds the state it reports to.
UrlOpener::~UrlOpener() = default;

void UrlOpener::open(const std::string& url) {
    {
        std::lock_guard lock(state_->mutex);
        // Counted before the opener starts, so the matching decrement cannot come first.
        ++state_->pending;
    }
#if !defined(_WIN32) && !defined(__APPLE__)
    // The address is one argument of its own, never read by a shell.
    std::string program = program_, address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        state_->finish(false);
        return;
    }
    // The thread copies the shared pointer and not `this`, because it may outlive the opener
    // object.
    std::thread([pid, state = state_] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        state->finish(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }).detach();
#else
    state_->finish(SDL_OpenURL(url.c_str()) == 0);
#endif
}

std::optional<bool> UrlOpener::take_result() {
    std::lock_guard lock(state_->mutex);
    if (state_->results.empty()) return std::nullopt;
    const bool ok = state_->results.front();
    state_->results.pop_front();
    return ok;
}

void UrlOpener::wait() {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return state_->pending == 0; });
}

}  // namespace plk
