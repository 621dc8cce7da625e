#pragma once
// A piece of a test that may end its process on purpose (a crash in the middle of a save) or
// may hang (a read of hostile input), run apart from the test itself.
//
// On POSIX systems it runs in a forked child. Windows has no fork: there it runs in the test's
// own process, and the end of the process is an exception that unwinds back to in_child, after
// the caller has closed the files it held open (as the end of a process would).
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#ifdef _WIN32
#include <exception>
#else
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace plk::hardening {

#ifdef _WIN32
struct ProcessEnded : std::exception {};

// Ends the piece of the test that in_child runs, as if its process had died here.
[[noreturn]] inline void end_process_now() { throw ProcessEnded{}; }

// Runs `f` and returns what it returned, or nothing when it ended the process. The timeout is
// left to the test runner's.
inline std::optional<std::string> in_child(const std::function<std::string()>& f,
                                           std::chrono::seconds = std::chrono::seconds(120)) {
    try {
        return f();
    } catch (const ProcessEnded&) {
        return std::string();
    }
}
#else
// Ends the process at once, with no clean-up of any kind: a crash, as far as the disk can tell.
[[noreturn]] inline void end_process_now() { ::_exit(0); }

// Runs `f` in a child process and returns what it printed, or nothing when the child crashed or
// was still running after `timeout` (then it is killed). Bounds the time of a read of hostile
// input without timing anything.
inline std::optional<std::string> in_child(const std::function<std::string()>& f,
                                           std::chrono::seconds timeout = std::chrono::seconds(120)) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = f();
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool timed_out = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}
#endif

}  // namespace plk::hardening
