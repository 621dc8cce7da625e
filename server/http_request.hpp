#pragma once
// Reads one HTTP/1.1 request from the bytes of a connection as they arrive, in any pieces:
// the head, then a body framed by Content-Length or chunked. It keeps no more than the limits
// allow: a head past its limit is refused with 431, a body with 413 as soon as its declared
// or decoded length passes the limit, whatever the framing.
#include <cstddef>
#include <string>
#include <string_view>

#include "server/http_server.hpp"

namespace plk::server {

class RequestReader {
public:
    enum class State { reading, done, failed };

    RequestReader(std::size_t max_header_bytes, std::size_t max_body_bytes)
        : max_header_(max_header_bytes), max_body_(max_body_bytes) {}

    // Consumes what it can from the front of `in` (bytes of a next request stay there).
    State feed(std::string& in);
    // Nothing of a request has arrived yet.
    bool empty() const { return phase_ == Phase::head && !started_; }
    bool head_done() const { return phase_ != Phase::head; }
    // The head asked for "100 Continue" before it sends the body.
    bool wants_continue() const { return wants_continue_; }

    HttpRequest& request() { return request_; }
    bool keep_alive() const { return keep_alive_; }
    int error_status() const { return error_status_; }
    std::string_view error_code() const { return error_code_; }

    // Ready for the connection's next request.
    void reset();

private:
    enum class Phase { head, length_body, chunk_size, chunk_data, chunk_end, trailer, done };
    bool parse_head(std::string_view head);
    State fail(int status, std::string_view code);

    std::size_t max_header_, max_body_;
    Phase phase_ = Phase::head;
    bool started_ = false;
    HttpRequest request_;
    bool keep_alive_ = true;
    bool wants_continue_ = false;
    std::size_t remaining_ = 0;  // of the declared body, or of the current chunk
    std::size_t trailer_bytes_ = 0;
    int error_status_ = 0;
    std::string_view error_code_;
};

// Decodes %XX (and '+' as a space, in a query); a broken escape stays as it was sent.
std::string percent_decode(std::string_view, bool plus_is_space);

}  // namespace plk::server
