#pragma once
// The installed form of the server for the tests: the real plinkora-server binary started as a
// child process on a free loopback port, its standard output and error kept in files, and raw
// loopback sockets for clients that behave as no library would (slow, half-sent, many).
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace plk::server::testing {

class ServerProcess {
public:
    // Starts `plinkora-server --port 0 ARGS...` (with `env` entries "NAME=value" added) and
    // waits for its start line; started() is false when it exited or printed none.
    explicit ServerProcess(std::vector<std::string> args, std::vector<std::string> env = {});
    // Only starts it, without waiting for anything: started() stays false.
    struct NoWait {};
    ServerProcess(NoWait, std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // What it has written so far.
    std::string out() const;
    std::string err() const;
    // Sends the signal and waits up to `limit` for the exit; the exit status, or -1 when it
    // did not exit in time (it is then killed).
    int stop(int signal, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // Its peak resident memory in KiB (VmHWM).
    long peak_kib() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string dir_;
};

// Runs the binary to its end with ARGS; its exit status, and its output in `out`/`err`.
int run_server_binary(const std::vector<std::string>& args, std::string& out, std::string& err);

// A blocking TCP connection to 127.0.0.1:port from the loopback address `from` (127.x.y.z: a
// client of its own); -1 when it cannot connect.
int connect_from(const std::string& from, int port);
// Sends all of `bytes`; false once the peer has closed or reset.
bool send_all(int fd, std::string_view bytes);
// Reads until the peer closes, `limit` passes, or a whole response (head and Content-Length
// body) has arrived; what arrived.
std::string read_response(int fd, std::chrono::milliseconds limit);
// The status of a response's first line; 0 when there is none.
int status_of_response(const std::string& response);

}  // namespace plk::server::testing
