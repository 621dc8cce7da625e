// The reading thread of HttpServer::run(): every connection's state from accept to close, and
// the workers that answer whole requests.
#include "server/http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/http_request.hpp"

namespace plk::server {
namespace {

using Clock = std::chrono::steady_clock;

// The phrase is for people reading the traffic; clients act on the number. A status without a case
// here still goes out, as "Unknown".
const char* reason_phrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 413: return "Content Too Large";
        case 422: return "Unprocessable Content";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return "Unknown";
    }
}

// The length is counted from the body in bytes, which is how a client on a kept-alive connection
// knows where this answer ends. `close` only chooses the header; the caller must then really close
// or keep the connection to match.
std::string serialize(const HttpResponse& res, bool close) {
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason_phrase(res.status) + "\r\n";
    if (!res.content_type.empty()) out += "Content-Type: " + res.content_type + "\r\n";
    out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
    for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
    // Has to come last of the headers, because it carries the empty line that ends them.
    out += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    out += res.body;
    return out;
}

// What the log line shows for a method or path the client never sent.
std::string unknown() { return std::string(1, '-'); }

// Gives {"error":"internal"} for the code "internal". The code is put into the JSON as it is, so
// it must be a plain word without quotes or backslashes.
HttpResponse error_response(int status, std::string_view code) {
    HttpResponse res;
    res.status = status;
    res.code = code;
    res.body = "{\"error\":\"";
    res.body += code;
    res.body += "\"}";
    return res;
}

// The buffer has room for the longest IPv6 text, so IPv4 fits too. With another address family it
// stays empty. The result is also the key for counting a client's connections.
std::string address_of(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return normal_address(text);
}

// Ends the loop's epoll_wait early. The value of the byte means nothing, as the loop reads and
// forgets it.
void write_byte(int fd) {
    const char b = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const auto n = ::write(fd, &b, 1);
}

}  // namespace

// The reading thread's state for one run(): the connections, and the workers that answer
// whole requests.
struct HttpServer::Loop {
    // One client connection, used by the loop thread alone. A request takes it from idle through
    // reading, working and writing and back to idle; a refused one skips working and, once
    // answered, goes on to closing.
    struct Conn {
        // Never used twice within a run, unlike the descriptor, which the system gives out again
        // after a close.
        std::uint64_t id = 0;
        int fd = -1;
        std::string peer;
        bool from_proxy = false;
        // closing: the answer to a refused request is out; what the client still sends is
        // read and thrown away for a moment, so that closing does not reset the connection
        // before the client has read why.
        enum class Phase { idle, reading, working, writing, closing } phase = Phase::idle;
        RequestReader reader;
        // Received bytes the reader has not taken yet. What is left after a whole request belongs
        // to the next one.
        std::string in;
        bool continue_sent = false;
        // The deadline's meaning follows the phase: waiting for a request, receiving it, sending
        // the answer or lingering. It is not looked at while a worker has the request. `started`
        // is when the request's first bytes were handled.
        Clock::time_point deadline, started;
        std::string out;
        std::size_t written = 0;
        bool close_after = false;
        // Answers sent in full. Zero protects a new connection from drop_idle() until it has had
        // its first answer.
        int served = 0;
        bool linger = false;  // the request was refused before the client finished sending it
        // A separate copy is needed because the request itself moves to a worker.
        HttpRequest logged;  // what the log line tells of the request (no body)
        HttpResponse answer;
        Conn(std::size_t header, std::size_t body) : reader(header, body) {}
    };
    // Carries the id and not a pointer, since the connection may be dropped while the job waits or
    // runs.
    struct Job {
        std::uint64_t id;
        HttpRequest request;
    };
    struct Finished {
        std::uint64_t id;
        HttpResponse response;
    };

    HttpServer& server;
    const HttpLimits& limits;
    int epoll_fd = -1;
    // Owns the connections; by_id only points into it, so both must be changed together.
    std::unordered_map<int, std::unique_ptr<Conn>> conns;
    std::unordered_map<std::uint64_t, Conn*> by_id;
    // Open connections by peer address, leaving out those from a proxy, behind which many clients
    // share one address.
    std::unordered_map<std::string, int> per_client;
    std::uint64_t next_id = 1;
    bool stopping = false;
    // True while the listening socket is out of epoll for lack of descriptors or memory.
    bool listen_resting = false;

    // Guards jobs, finished and quit. The other state that changes during the run belongs to the
    // loop thread and needs no lock.
    std::mutex mutex;
    std::condition_variable work;
    std::deque<Job> jobs;
    std::vector<Finished> finished;
    bool quit = false;
    std::vector<std::thread> workers;

    explicit Loop(HttpServer& s) : server(s), limits(s.limits_) {}

    // Takes jobs until told to quit, even if some are still queued. That loses no answer, because
    // run() sets quit only when no connection is left to receive one.
    void worker() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [&] { return quit || !jobs.empty(); });
                if (quit) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The handler runs without the lock, so a slow request holds up neither the loop nor
            // the other workers.
            HttpResponse res;
            try {
                server.handler_(job.request, res);
            } catch (...) {
                // An exception leaving a thread's function would end the whole process, so it
                // becomes a 500 for this one client.
                res = error_response(500, "internal");
            }
            {
                std::lock_guard lock(mutex);
                finished.push_back({job.id, std::move(res)});
            }
            // Comes after the result is stored. The other way round, the loop could use up the
            // wake-up, find nothing and sleep again.
            write_byte(server.wake_fds_[1]);
        }
    }

    // Replaces the whole set of awaited events. Even with 0, epoll still reports errors and a full
    // hang-up.
    void watch(Conn& c, std::uint32_t events) {
        epoll_event ev{};
        ev.events = events;
        ev.data.fd = c.fd;
        epoll_ctl(epoll_fd, EPOLL_CTL_MOD, c.fd, &ev);
    }

    // The one way out for an accepted connection. It destroys c, so callers must return without
    // touching it again.
    void drop(Conn& c) {
        epoll_ctl(epoll_fd, EPOLL_CTL_DEL, c.fd, nullptr);
        close(c.fd);
        // Mirrors the count made in accept_all(). Erasing at zero keeps the map from growing with
        // every address ever seen.
        if (!c.from_proxy && --per_client[c.peer] <= 0) per_client.erase(c.peer);
        by_id.erase(c.id);
        conns.erase(c.fd);  // destroys c
    }

    // The connection pool is busy: requests wait for a worker, or the connections near the cap.
    bool busy() {
        // Multiplies before dividing, so small caps keep their precision: a cap of 10 gives 30 / 4
        // = 7 connections.
        if (conns.size() >= static_cast<std::size_t>(limits.max_connections) * 3 / 4) return true;
        std::lock_guard lock(mutex);
        return !jobs.empty();
    }

    // Kept-alive connections waiting for a next request are let go while others need room.
    void drop_idle() {
        // Gathered first, because drop() erases from the map being walked.
        std::vector<Conn*> idle;
        for (auto& [fd, c] : conns)
            if (c->phase == Conn::Phase::idle && c->served > 0 && c->in.empty()) idle.push_back(c.get());
        for (Conn* c : idle) drop(*c);
    }

    // The connection was never registered, so one send that does not wait is all it gets before
    // the close. It is still reported, with a duration of zero.
    void refuse_connection(int fd, const std::string& peer, int status, std::string_view code) {
        const HttpResponse res = error_response(status, code);
        const std::string bytes = serialize(res, true);
        [[maybe_unused]] const auto n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        close(fd);
        HttpRequest req;
        req.method = unknown();
        req.path = unknown();
        req.peer = req.client = peer;
        if (server.done_) server.done_(req, res, std::chrono::duration<double>(0));
    }

    // Accepts until accept4 fails, which in the ordinary case means that nobody is waiting.
    void accept_all(Clock::time_point now) {
        for (;;) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            const int fd = accept4(server.listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors: the waiting connection would wake the loop again at once,
                // so the listening socket rests until the next sweep.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    epoll_ctl(epoll_fd, EPOLL_CTL_DEL, server.listen_fd_, nullptr);
                    listen_resting = true;
                }
                return;
            }
            const std::string peer = address_of(addr);
            const bool from_proxy = server.trusted(peer);
            // Idle connections make room first; the newcomer is refused only if the cap is still
            // reached after that.
            if (conns.size() >= static_cast<std::size_t>(limits.max_connections)) drop_idle();
            if (conns.size() >= static_cast<std::size_t>(limits.max_connections)) {
                refuse_connection(fd, peer, 503, "server_busy");
                continue;
            }
            // With a limit of 8, the ninth connection open at once from one address gets the 429.
            if (!from_proxy && per_client[peer] >= limits.max_per_client) {
                refuse_connection(fd, peer, 429, "too_many_connections");
                continue;
            }
            if (!from_proxy) ++per_client[peer];
            const int one = 1;
            // Sends small answers at once instead of letting TCP hold them back to fill a packet.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Conn>(limits.max_header_bytes, limits.max_body_bytes);
            c->id = next_id++;
            c->fd = fd;
            c->peer = peer;
            c->from_proxy = from_proxy;
            // A client that connects and sends nothing is let go by this deadline.
            c->deadline = now + limits.idle_timeout;
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLRDHUP;
            ev.data.fd = fd;
            epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
            by_id[c->id] = c.get();
            conns[fd] = std::move(c);
            // Cannot drop the connection just added, whose served count is still 0.
            if (busy()) drop_idle();
        }
    }

    // Settles whether the connection closes before serializing, so that the header tells the
    // client the truth. It starts sending straight away, and c may be gone when it returns.
    void respond(Conn& c, HttpResponse res, bool must_close, Clock::time_point now) {
        c.close_after = must_close || !c.reader.keep_alive() || stopping || busy();
        c.out = serialize(res, c.close_after);
        c.written = 0;
        c.answer = std::move(res);
        // The text to send already holds the body; the log needs only the rest.
        c.answer.body.clear();
        c.phase = Conn::Phase::writing;
        c.deadline = now + limits.write_deadline;
        write_out(c, now);
    }

    // Sends as much as the socket takes. If it takes 60000 of 100000 bytes, `written` stays at
    // 60000 and the next EPOLLOUT continues from there. The deadline is not renewed, so it covers
    // the whole answer.
    void write_out(Conn& c, Clock::time_point now) {
        while (c.written < c.out.size()) {
            // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
            // SIGPIPE, which by default ends the process.
            const auto n = send(c.fd, c.out.data() + c.written, c.out.size() - c.written, MSG_NOSIGNAL);
            if (n > 0) {
                c.written += static_cast<std::size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                watch(c, EPOLLOUT);
                return;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return drop(c);
            }
        }
        // Reached only when the system has taken the whole answer, so one cut off midway is not
        // reported here.
        if (server.done_) server.done_(c.logged, c.answer, now - c.started);
        ++c.served;
        if (c.close_after && c.linger) {
            // Tells the client that the answer is complete, while the reading side stays open for
            // discard().
            shutdown(c.fd, SHUT_WR);
            c.phase = Conn::Phase::closing;
            c.deadline = now + std::chrono::seconds(2);
            c.in.clear();
            watch(c, EPOLLIN | EPOLLRDHUP);
            return;
        }
        if (c.close_after) return drop(c);
        c.phase = Conn::Phase::idle;
        // Must happen before the advance() below, which feeds the next request to the same reader.
        // `in` is kept, as it may hold that request's start.
        c.reader.reset();
        c.continue_sent = false;
        c.linger = false;
        c.out.clear();
        c.deadline = now + limits.idle_timeout;
        watch(c, EPOLLIN | EPOLLRDHUP);
        // A request sent behind the last one (pipelined) is read now.
        if (!c.in.empty()) advance(c, now);
    }

    // Feeds what has arrived to the reader and acts on where it stands.
    void advance(Conn& c, Clock::time_point now) {
        // Set once at the first bytes and not renewed by later ones, so sending a request drop by
        // drop does not buy more time.
        if (c.phase == Conn::Phase::idle && !c.in.empty()) {
            c.phase = Conn::Phase::reading;
            c.started = now;
            c.deadline = now + limits.request_deadline;
        }
        const RequestReader::State state = c.reader.feed(c.in);
        if (state == RequestReader::State::failed) {
            c.logged = c.reader.request();
            c.logged.body.clear();
            c.logged.peer = c.logged.client = c.peer;
            // An empty method means the request failed before its first line was understood, so
            // the path is replaced too.
            if (c.logged.method.empty()) c.logged.method = c.logged.path = unknown();
            c.linger = true;
            return respond(c, error_response(c.reader.error_status(), c.reader.error_code()), true, now);
        }
        if (state == RequestReader::State::reading) {
            // Such a client holds its body back until it gets this interim answer. The flag keeps
            // it to one for each request, however many pieces the body comes in.
            if (c.reader.head_done() && c.reader.wants_continue() && !c.continue_sent) {
                c.continue_sent = true;
                static constexpr std::string_view go = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] const auto n = send(c.fd, go.data(), go.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            return;
        }
        HttpRequest& req = c.reader.request();
        req.peer = c.peer;
        // The forwarding header counts only on a connection from a proxy; other clients could
        // write whatever they like into it.
        req.client = server.client_of(c.peer, c.from_proxy ? req.header("x-forwarded-for") : nullptr);
        // Copied now, because req is moved into the job below.
        c.logged.method = req.method;
        c.logged.path = req.path;
        c.logged.peer = req.peer;
        c.logged.client = req.client;
        c.phase = Conn::Phase::working;
        // Nothing more is read until the answer is out, so a connection has one request under way
        // at a time and its answers keep their order.
        watch(c, 0);
        {
            // Since GETs are put in front, the newest of several waiting GETs runs first.
            std::lock_guard lock(mutex);
            // Reads are quick: they go ahead of the replays waiting for a worker.
            if (req.method == "GET") jobs.push_front({c.id, std::move(req)});
            else jobs.push_back({c.id, std::move(req)});
        }
        work.notify_one();
    }

    void read_in(Conn& c, Clock::time_point now) {
        char buffer[64 * 1024];
        // Copied because advance() may destroy c. Afterwards the id is looked up first, and c is
        // read only if it is still there.
        const std::uint64_t id = c.id;
        for (;;) {
            const auto n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.in.append(buffer, static_cast<std::size_t>(n));
                advance(c, now);
                // Closed, or a whole request read or refused: the rest waits for its turn.
                if (!by_id.count(id) || (c.phase != Conn::Phase::reading && c.phase != Conn::Phase::idle)) return;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            // A client that ends its side before the request is whole gets no answer.
            return drop(c);  // closed by the client, or broken
        }
    }

    // Reading goes on until the client closes or expire() finds the two seconds over.
    void discard(Conn& c) {
        char buffer[64 * 1024];
        for (;;) {
            const auto n = recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            return drop(c);
        }
    }

    void on_event(int fd, std::uint32_t events, Clock::time_point now) {
        // An earlier step in the same batch of events may have dropped this connection.
        const auto it = conns.find(fd);
        if (it == conns.end()) return;
        Conn& c = *it->second;
        if (events & EPOLLERR) return drop(c);
        switch (c.phase) {
            case Conn::Phase::closing: return discard(c);
            case Conn::Phase::idle:
            case Conn::Phase::reading: return read_in(c, now);
            case Conn::Phase::writing:
                if (events & EPOLLOUT) return write_out(c, now);
                if (events & EPOLLHUP) return drop(c);
                return;
            case Conn::Phase::working:
                // The client went away while its request was answered: the answer is dropped.
                if (events & EPOLLHUP) return drop(c);
                return;
        }
    }

    void collect(Clock::time_point now) {
        std::vector<Finished> done;
        {
            std::lock_guard lock(mutex);
            // Swapping keeps the lock short; workers can deliver new results while these are being
            // sent.
            done.swap(finished);
        }
        for (Finished& f : done) {
            const auto it = by_id.find(f.id);
            // An id no longer known belongs to a dropped connection, and its answer is thrown
            // away.
            if (it != by_id.end()) respond(*it->second, std::move(f.response), false, now);
        }
    }

    // Connections with a worker are left out, as a running handler cannot be interrupted. Of the
    // others, only a half-received request gets a 408; the rest are closed without a word.
    void expire(Clock::time_point now) {
        std::vector<Conn*> late;
        for (auto& [fd, c] : conns)
            if (c->phase != Conn::Phase::working && now >= c->deadline) late.push_back(c.get());
        for (Conn* c : late) {
            if (c->phase == Conn::Phase::reading) {
                c->logged = c->reader.request();
                c->logged.body.clear();
                c->logged.peer = c->logged.client = c->peer;
                if (c->logged.method.empty()) c->logged.method = c->logged.path = unknown();
                // One try at telling it; a client this slow may not read it either.
                c->out = serialize(error_response(408, "request_timeout"), true);
                [[maybe_unused]] const auto n = send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (server.done_) server.done_(c->logged, error_response(408, "request_timeout"), now - c->started);
            }
            drop(*c);
        }
    }

    // From here on respond() closes each connection after its answer, so their number can only
    // fall and run() can end.
    void begin_stop() {
        stopping = true;
        if (!listen_resting) epoll_ctl(epoll_fd, EPOLL_CTL_DEL, server.listen_fd_, nullptr);
        close(server.listen_fd_);
        server.listen_fd_ = -1;
        // Requests under way are finished and answered; connections with none are closed.
        std::vector<Conn*> idle;
        for (auto& [fd, c] : conns)
            if (c->phase == Conn::Phase::idle || c->phase == Conn::Phase::closing ||
                (c->phase == Conn::Phase::reading && c->reader.empty()))
                idle.push_back(c.get());
        for (Conn* c : idle) drop(*c);
    }

    void run() {
        epoll_fd = epoll_create1(EPOLL_CLOEXEC);
        if (epoll_fd < 0 || server.listen_fd_ < 0) return;
        // epoll reports these for as long as something is waiting, so a connection not accepted in
        // one turn shows up again in the next.
        for (const int fd : {server.listen_fd_, server.wake_fds_[0]}) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
        }
        // A limit of 0 or less still gives one worker; with none, requests would wait for ever.
        for (int i = 0; i < std::max(1, limits.threads); ++i) workers.emplace_back([this] { worker(); });
        Clock::time_point last_sweep = Clock::now();
        epoll_event events[256];
        for (;;) {
            // Checked every turn, and a wait lasts at most 100 ms, so a stop is noticed soon even
            // without a wake-up.
            if (server.stop_.load() && !stopping) begin_stop();
            if (stopping && conns.empty()) break;
            const int n = epoll_wait(epoll_fd, events, 256, 100);
            const Clock::time_point now = Clock::now();
            // A wait broken off by a signal returns -1, and the loop body is then skipped.
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == server.wake_fds_[0]) {
                    char drain[256];
                    // Empties the pipe before collect() runs, so a result stored too late for this
                    // turn has a byte of its own. The descriptor must be non-blocking, or the last
                    // read would hang.
                    while (read(fd, drain, sizeof drain) > 0) {
                    }
                } else if (fd == server.listen_fd_) {
                    if (!stopping) accept_all(now);
                } else {
                    on_event(fd, events[i].events, now);
                }
            }
            collect(now);
            // These steps may walk all connections, so they run at most every 100 ms and not on
            // every event.
            if (now - last_sweep >= std::chrono::milliseconds(100)) {
                last_sweep = now;
                expire(now);
                if (listen_resting && !stopping) {
                    // Tries accepting again; if descriptors are still short, accept_all() sends
                    // the socket back to rest.
                    listen_resting = false;
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.fd = server.listen_fd_;
                    epoll_ctl(epoll_fd, EPOLL_CTL_ADD, server.listen_fd_, &ev);
                }
                if (busy()) drop_idle();
            }
        }
        {
            std::lock_guard lock(mutex);
            // Set under the lock, or a worker that has just checked the condition could miss the
            // notification and sleep on.
            quit = true;
        }
        work.notify_all();
        // The workers use this object's members, so they must have ended before it goes away.
        for (std::thread& t : workers) t.join();
        close(epoll_fd);
    }
};

// The state lives for one call. Stopping closes the listening socket, so a further call returns at
// once unless a new one has been opened.
void HttpServer::run() {
    Loop loop(*this);
    loop.run();
}

}  // namespace plk::server
