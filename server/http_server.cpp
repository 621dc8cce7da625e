/*
 * Sets up and releases the server's sockets and decides which address a request is counted
 * against. The constructor makes a non-blocking wake-up pipe, bind() needs it and opens the
 * listening socket, and stop() writes to it after setting a flag. Addresses are brought to one
 * spelling by normal_address(), so trusted proxies can be matched by comparing strings.
 */
#include "server/http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plk::server {
namespace {

void write_byte(int fd) {
    const char b = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const auto n = ::write(fd, &b, 1);
}

}  // namespace

// Parsing and printing again gives equal addresses equal text.
std::string normal_address(std::string_view text) {
    const std::string s(text);
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, out, sizeof out) ? out : "";
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) != 1) return {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        // A mapped address carries the IPv4 one in its last 4 of 16 bytes, already in network
        // order.
        std::memcpy(&v4, v6.s6_addr + 12, 4);
        return inet_ntop(AF_INET, &v4, out, sizeof out) ? out : "";
    }
    return inet_ntop(AF_INET6, &v6, out, sizeof out) ? out : "";
}

HttpServer::HttpServer(HttpLimits limits, HttpHandler handler, HttpDone done)
    : limits_(limits), handler_(std::move(handler)), done_(std::move(done)) {
    // The constructor can't report a failure, so -1 records it for bind() to turn into an error.
    if (pipe2(wake_fds_, O_NONBLOCK | O_CLOEXEC) != 0) wake_fds_[0] = wake_fds_[1] = -1;
}

HttpServer::~HttpServer() {
    for (const int fd : {listen_fd_, wake_fds_[0], wake_fds_[1]})
        if (fd >= 0) close(fd);
}

// Adds to the list; entries that are no IP address, host names included, are skipped.
void HttpServer::trust_proxies(const std::vector<std::string>& addresses) {
    for (const std::string& a : addresses)
        if (const std::string n = normal_address(a); !n.empty()) trusted_.push_back(n);
}

// An exact text match, so the address must already be in normal form.
bool HttpServer::trusted(const std::string& address) const {
    return std::find(trusted_.begin(), trusted_.end(), address) != trusted_.end();
}

// Walks the list from the right. With P and Q trusted, peer P and "A, B, Q" give B; A, which the
// client could have written itself, is not looked at.
std::string HttpServer::client_of(const std::string& peer, const std::string* forwarded_for) const {
    if (!forwarded_for || !trusted(peer)) return peer;
    // Each proxy appends the address it was reached from: the nearest untrusted one is the client.
    std::string who = peer;
    std::string_view list = *forwarded_for;
    while (!list.empty()) {
        const std::size_t comma = list.rfind(',');
        const std::string_view entry = comma == std::string_view::npos ? list : list.substr(comma + 1);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
        const std::size_t first = entry.find_first_not_of(" \t"), last = entry.find_last_not_of(" \t");
        const std::string a = first == std::string_view::npos ? "" : normal_address(entry.substr(first, last - first + 1));
        // An unreadable entry ends the walk, and the last address accepted stands.
        if (a.empty()) break;
        who = a;
        // If every entry is trusted, the walk ends with the leftmost one.
        if (!trusted(a)) break;
    }
    return who;
}

// Tries each address the host resolves to until one can be bound and listened on.
bool HttpServer::bind(const std::string& host, int port, std::string& error) {
    const std::string where = host + ":" + std::to_string(port);
    if (wake_fds_[0] < 0) {
        error = "cannot make the server's wake-up pipe: " + std::string(std::strerror(errno));
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "cannot listen on " + where + ": " + gai_strerror(rc);
        return false;
    }
    int fd = -1, last_errno = 0;
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            // errno is saved at once because later calls, such as close(), may change it before
            // the message is built.
            last_errno = errno;
            continue;
        }
        // SO_REUSEADDR lets a restart bind past connections in TIME_WAIT; it never lets two
        // listeners share a port on Linux (that would take SO_REUSEPORT, which is not set).
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 512) != 0) {
            last_errno = errno;
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + where + ": " +
                (last_errno == EADDRINUSE ? std::string("the port is in use (is another server running there?)")
                                          : std::string(std::strerror(last_errno)));
        return false;
    }
    // With port 0 the system picks the port, so it is read back from the socket. sockaddr_storage
    // has room for either family.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    // Stored only once it is listening; the destructor closes it.
    listen_fd_ = fd;
    return true;
}

void HttpServer::stop() {
    // The flag is set before the byte is written, so a thread woken by the byte finds it set.
    stop_.store(true);
    if (wake_fds_[1] >= 0) write_byte(wake_fds_[1]);
}

}  // namespace plk::server
