/*
 * Runs the server binary as a child process and talks to it over raw loopback sockets. The child
 * writes its output to files in a scratch directory; as it is started with port 0, the waiting
 * constructor polls that output for the start line to learn the real port. A positive pid_ means
 * there is a child to signal and reap, and it goes back to -1 once waitpid has collected it. The
 * socket functions know nothing of the process: connect_from hands out a descriptor that the
 * caller closes, and the others work on it.
 */
#include "server/tests/server_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace plk::server::testing {
namespace {

// A file that does not exist yet reads as empty, so the output can be polled before the child has
// created it.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// PLINKORA_SERVER_UNDER_TEST names another binary to try the tests on (an older build).
const char* server_binary() {
    const char* other = std::getenv("PLINKORA_SERVER_UNDER_TEST");
    // A variable that is set but empty counts as unset.
    return other && *other ? other : PLINKORA_SERVER_BIN;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out,
            const std::string& err) {
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or -1 when fork failed; everything below runs
    // in the child.
    if (pid != 0) return pid;
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    // putenv keeps the pointer instead of copying the text, which is fine here because `env` lives
    // until execv replaces the process.
    for (const std::string& v : env) putenv(const_cast<char*>(v.c_str()));
    std::vector<char*> argv{const_cast<char*>(server_binary())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(server_binary(), argv.data());
    // Reached when execv failed. _exit skips the exit handlers and the buffered output inherited
    // from the test process, which exit would run and write a second time.
    _exit(127);
}

std::string scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plinkora-server-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so `pattern` holds the real name afterwards; an empty
    // result means failure.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, std::vector<std::string> env) : dir_(scratch_dir()) {
    bool has_store = false;
    for (const std::string& a : args) has_store |= a == "--sqlite" || a == "--db";
    if (!has_store) args.insert(args.end(), {"--sqlite", dir_ + "/scores.db"});
    args.insert(args.begin(), {"--port", "0"});
    pid_ = spawn(args, env, dir_ + "/out", dir_ + "/err");
    const std::string start_line = "http://127.0.0.1:";
    // 600 rounds of 20 ms, about 12 seconds. If no start line comes by then, port_ stays 0 and
    // pid_ stays set, so the destructor still kills the child.
    for (int i = 0; i < 600; ++i) {
        const std::string text = out();
        const std::size_t at = text.find(start_line);
        const std::size_t digits = at == std::string::npos ? at : at + start_line.size();
        const std::size_t end = digits == std::string::npos ? digits : text.find('/', digits);
        if (end != std::string::npos && end > digits &&
            text.find_first_not_of("0123456789", digits) == end) {
            port_ = std::stoi(text.substr(digits, end - digits));
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has exited and is reaped, so its pid may be given to another process and
            // must not be signalled any more.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerProcess::ServerProcess(NoWait, std::vector<std::string> args) : dir_(scratch_dir()) {
    args.insert(args.begin(), {"--port", "0", "--sqlite", dir_ + "/scores.db"});
    pid_ = spawn(args, {}, dir_ + "/out", dir_ + "/err");
}

ServerProcess::~ServerProcess() {
    // The child has to be gone before its directory is removed, or it could still write there.
    if (pid_ > 0) stop(SIGKILL);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

std::string ServerProcess::out() const { return slurp(dir_ + "/out"); }
std::string ServerProcess::err() const { return slurp(dir_ + "/err"); }

int ServerProcess::stop(int signal, std::chrono::milliseconds limit) {
    // Nothing to stop gives the same -1 as a timeout.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // waitpid has no time limit of its own, hence the polling with WNOHANG.
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // Death by a signal is reported the way a shell does it: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long ServerProcess::peak_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    // For "VmHWM:   5124 kB" strtol skips the blanks after the six characters and stops at the
    // unit, giving 5124. A reaped child has no such file, which gives -1.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int run_server_binary(const std::vector<std::string>& args, std::string& out, std::string& err) {
    const std::string dir = scratch_dir();
    const pid_t pid = spawn(args, {}, dir + "/out", dir + "/err");
    int status = 0;
    // One that goes on serving (it should have stopped) is stopped after a while.
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) != pid; ++i) {
        // The last round, after about 10 seconds, kills and reaps the child. The loop then ends on
        // its counter without asking waitpid again, and the result is -1.
        if (i == 999) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    out = slurp(dir + "/out");
    err = slurp(dir + "/err");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int connect_from(const std::string& from, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // No step of a test waits for ever on a server that stopped reading.
    const timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // The local port is left at 0 for the system to choose; binding the address is what makes the
    // server see `from` as the client.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would end the whole
        // test binary. A partial send goes round again with the rest.
        const auto n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string read_response(int fd, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string got;
    for (;;) {
        const std::size_t head_end = got.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            // 100 Continue is no answer yet.
            if (got.rfind("HTTP/1.1 100", 0) == 0) {
                // The final answer may already follow in the same bytes, so the search starts over
                // before anything more is read.
                got.erase(0, head_end + 4);
                continue;
            }
            const auto at = got.find("Content-Length: ");
            // A match beyond the head belongs to the body and is ignored. With the head ending at
            // 80 and a length of 20, the response is whole at 80 + 4 + 20 = 104 bytes.
            if (at != std::string::npos && at < head_end) {
                const std::size_t length = std::stoul(got.substr(at + 16));
                if (got.size() >= head_end + 4 + length) return got;
            }
        }
        // Worked out anew each round, so a peer that sends byte by byte cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return got;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
        char buffer[4096];
        const auto n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

int status_of_response(const std::string& response) {
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
    // In "HTTP/1.1 200" the status starts at index 9 and ends at the twelfth character, hence the
    // length check.
    return std::atoi(response.c_str() + 9);
}

}  // namespace plk::server::testing
