#include "runtime/sdl/quit_signals.hpp"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace plk {
namespace {

volatile std::sig_atomic_t signalled = 0;

void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

#ifndef _WIN32
// The handler only wakes the watchdog: nothing else it could do is safe inside a signal.
int wake[2] = {-1, -1};
std::atomic<bool> leaving{false};
std::thread watchdog;

void on_signal(int sig) {
    if (signalled != 0) ::_exit(128 + sig);
    signalled = sig;
    const char byte = 's';
    (void)!::write(wake[1], &byte, 1);
}

void watch() {
    char byte = 0;
    while (::read(wake[0], &byte, 1) < 0) {
    }
    if (signalled == 0) return;  // woken by the end of the launch
    push_quit();
    const auto until = std::chrono::steady_clock::now() + QuitSignals::grace;
    while (!leaving && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!leaving) ::_exit(128 + signalled);
}
#else
// The C runtime runs these on a thread of their own, where posting an event is safe.
void on_signal(int sig) {
    if (signalled != 0) std::_Exit(128 + sig);
    signalled = sig;
    std::signal(sig, on_signal);
    push_quit();
}
#endif

}  // namespace

QuitSignals::QuitSignals() {
#ifndef _WIN32
    if (::pipe(wake) != 0) return;
    ::fcntl(wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(wake[1], F_SETFD, FD_CLOEXEC);
    watchdog = std::thread(watch);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
#else
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#endif
}

QuitSignals::~QuitSignals() {
#ifndef _WIN32
    if (!watchdog.joinable()) return;
    leaving = true;
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    const char byte = 'e';
    (void)!::write(wake[1], &byte, 1);
    watchdog.join();
    ::close(wake[0]);
    ::close(wake[1]);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
}

}  // namespace plk
