/*
 * Turns the bytes of a connection into one HttpRequest, step by step, and can stop after any byte.
 * feed() is driven by phase_: it waits for the whole head, has parse_head() fill request_ and
 * choose how the body is framed, then moves through the body phases until done. What is unfinished
 * stays in the caller's buffer or in the reader's fields, so the next call resumes where the last
 * one stopped. Refusals go through fail(), which records a status and a code for the caller.
 * reset() must run before the same reader takes another request.
 */
#include "server/http_request.hpp"

#include <algorithm>
#include <cctype>

namespace plk::server {
namespace {

constexpr std::size_t max_headers = 100;
constexpr std::size_t max_chunk_line = 1024;

bool is_token_char(unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower() is undefined for negative values, which a plain char above 0x7f can be, hence the
    // cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The list is lowered but the token is not, so callers pass it in lower case. For "keep-alive,
// Close" the pieces are "keep-alive" and, once trimmed, "close".
bool has_token(std::string_view list, std::string_view token) {
    const std::string all = lower(list);
    std::size_t at = 0;
    // The last piece has no comma, so comma becomes all.size() and at ends one past it, which
    // stops the loop.
    while (at <= all.size()) {
        const std::size_t comma = std::min(all.find(',', at), all.size());
        if (trim(std::string_view(all).substr(at, comma - at)) == token) return true;
        at = comma + 1;
    }
    return false;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode(std::string_view s, bool plus_is_space) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the string, so a trailing "%4" is copied as it is. "%2B"
        // gives 2 * 16 + 11 = 43, a '+', and stays one because decoded output isn't scanned again.
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(plus_is_space && s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}

// The limits stay, and the caller's buffer isn't touched, so bytes of a following request survive.
void RequestReader::reset() {
    phase_ = Phase::head;
    started_ = false;
    request_ = HttpRequest{};
    keep_alive_ = true;
    wants_continue_ = false;
    remaining_ = 0;
    trailer_bytes_ = 0;
    error_status_ = 0;
    error_code_ = {};
}

RequestReader::State RequestReader::fail(int status, std::string_view code) {
    error_status_ = status;
    error_code_ = code;
    keep_alive_ = false;
    return State::failed;
}

// Works in order: request line, fields, then framing from the stored fields. False means a 400
// unless error_status_ was set here first.
bool RequestReader::parse_head(std::string_view head) {
    // The request line.
    const std::size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    // Split at the first and the last space. With a third space, as in "GET /a b HTTP/1.1", the
    // target becomes "/a b" and the check for blanks below refuses it.
    const std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp1 == sp2) return false;
    const std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                           version = line.substr(sp2 + 1);
    if (method.empty() || method.size() > 16 || !std::all_of(method.begin(), method.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        }))
        return false;
    if (target.empty() || target[0] != '/' ||
        std::any_of(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return false;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
    request_.method = method;
    // The path is kept undecoded; only the parameters are decoded.
    const std::size_t q = target.find('?');
    request_.path = target.substr(0, q);
    if (q != std::string_view::npos) {
        request_.query = target.substr(q + 1);
        std::string_view rest = request_.query;
        while (!rest.empty()) {
            // Pairs are split before decoding, so an escaped '&' (%26) stays inside its value.
            // "a=1&&b" gives a with "1" and b with an empty value; the empty pair is skipped.
            const std::size_t amp = std::min(rest.find('&'), rest.size());
            const std::string_view pair = rest.substr(0, amp);
            const std::size_t eq = pair.find('=');
            if (!pair.empty())
                request_.params.emplace_back(percent_decode(pair.substr(0, eq), true),
                                             eq == std::string_view::npos ? "" : percent_decode(pair.substr(eq + 1), true));
            rest.remove_prefix(std::min(amp + 1, rest.size()));
        }
    }
    // The default of the version; a Connection field below can override it.
    keep_alive_ = version == "HTTP/1.1";

    // The header fields.
    std::string_view rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find("\r\n"), rest.size());
        const std::string_view field = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 2, rest.size()));
        const std::size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos) return false;
        const std::string_view name = field.substr(0, colon);
        // No space before the colon, no folded lines: both are ways to smuggle a request.
        if (!std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); }))
            return false;
        const std::string_view value = trim(field.substr(colon + 1));
        // Fields were split at CRLF, so a lone CR or LF can still be inside a value; it is refused
        // here, while a tab is allowed.
        if (std::any_of(value.begin(), value.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return (u < 0x20 && u != '\t') || u == 0x7f;
            }))
            return false;
        if (request_.headers.size() >= max_headers) return false;
        request_.headers.emplace_back(lower(name), std::string(value));
    }

    // Points into request_.headers, which must not grow while this is in use.
    const std::string* length = nullptr;
    bool chunked = false, encoded = false;
    for (const auto& [name, value] : request_.headers) {
        if (name == "content-length") {
            // Eighteen digits stay below 10^18, so stoull() below can't overflow, and digits alone
            // rule out a sign.
            if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), [](char c) {
                    return c >= '0' && c <= '9';
                }))
                return false;
            // Repeats are accepted when their text is identical; "5" and "05" are refused.
            if (length && *length != value) return false;
            length = &value;
        } else if (name == "transfer-encoding") {
            if (encoded) return false;
            encoded = true;
            // The whole value must match, so "gzip, chunked" ends in the 501 below.
            chunked = lower(value) == "chunked";
        } else if (name == "connection") {
            // Within one field, close wins over keep-alive.
            if (has_token(value, "close")) keep_alive_ = false;
            else if (has_token(value, "keep-alive")) keep_alive_ = true;
        } else if (name == "expect") {
            wants_continue_ = lower(value) == "100-continue";
        }
    }
    // Two framings would leave it ambiguous where the body ends and the next request starts.
    if (encoded && length) return false;
    if (encoded && !chunked) {
        // Set before returning so that feed() reports this instead of its default 400.
        error_status_ = 501;
        error_code_ = "unsupported_encoding";
        return false;
    }
    if (chunked) {
        phase_ = Phase::chunk_size;
    } else {
        remaining_ = length ? std::stoull(*length) : 0;
        phase_ = remaining_ ? Phase::length_body : Phase::done;
    }
    // Without a body there is nothing for the client to hold back.
    if (phase_ == Phase::done) wants_continue_ = false;
    return true;
}

RequestReader::State RequestReader::feed(std::string& in) {
    std::size_t at = 0;
    // Bytes are erased once, on return, so offsets and views into the buffer hold until then.
    const auto consumed = [&](State s) {
        in.erase(0, at);
        return s;
    };
    if (phase_ == Phase::head) {
        // Empty lines before a request are allowed (a client's stray CRLF after a body).
        while (!started_ && in.size() - at >= 2 && in.compare(at, 2, "\r\n") == 0) at += 2;
        // Blank lines alone leave the reader empty; other bytes begin a request.
        if (at < in.size()) started_ = true;
        const std::size_t end = in.find("\r\n\r\n", at);
        if (end == std::string::npos) {
            if (in.size() - at > max_header_) return consumed(fail(431, "header_too_large"));
            return consumed(State::reading);
        }
        if (end + 4 - at > max_header_) return consumed(fail(431, "header_too_large"));
        // The view keeps the last line's CRLF but not the blank line's. With no fields,
        // parse_head() sees just the request line and its CRLF.
        const bool parsed = parse_head(std::string_view(in).substr(at, end + 2 - at));
        at = end + 4;
        if (!parsed) return consumed(fail(error_status_ ? error_status_ : 400, error_code_.empty() ? "bad_request" : error_code_));
        // Refused on what it declares, before a byte of it is read.
        if (phase_ == Phase::length_body && remaining_ > max_body_) return consumed(fail(413, "too_large"));
    }
    while (phase_ != Phase::done) {
        const std::size_t left = in.size() - at;
        if (phase_ == Phase::length_body || phase_ == Phase::chunk_data) {
            const std::size_t take = std::min(left, remaining_);
            request_.body.append(in, at, take);
            at += take;
            remaining_ -= take;
            // The buffer ran out before the body or chunk did; the phase stays and the next call
            // goes on.
            if (remaining_) return consumed(State::reading);
            phase_ = phase_ == Phase::length_body ? Phase::done : Phase::chunk_end;
        } else if (phase_ == Phase::chunk_end) {
            if (left < 2) return consumed(State::reading);
            if (in.compare(at, 2, "\r\n") != 0) return consumed(fail(400, "bad_request"));
            at += 2;
            phase_ = Phase::chunk_size;
        } else {
            const std::size_t end = in.find("\r\n", at);
            if (end == std::string::npos) {
                // Bounds a line that never ends, which would otherwise grow the buffer without
                // limit.
                if (phase_ == Phase::chunk_size && left > max_chunk_line) return consumed(fail(400, "bad_request"));
                if (phase_ == Phase::trailer && trailer_bytes_ + left > max_header_)
                    return consumed(fail(431, "header_too_large"));
                return consumed(State::reading);
            }
            const std::string_view line(in.data() + at, end - at);
            at = end + 2;
            if (phase_ == Phase::trailer) {
                // Trailer fields are counted against the head's limit and then dropped; they don't
                // reach request_.headers.
                trailer_bytes_ += line.size() + 2;
                if (trailer_bytes_ > max_header_) return consumed(fail(431, "header_too_large"));
                if (line.empty()) phase_ = Phase::done;
                continue;
            }
            // Extensions after ';' are ignored: "1A;x=1" leaves "1A", which is 1 * 16 + 10 = 26
            // bytes.
            const std::string_view digits = trim(line.substr(0, line.find(';')));
            // Fifteen hex digits need at most 60 bits, so size can't overflow where std::size_t
            // has 64.
            if (digits.empty() || digits.size() > 15 || line.size() > max_chunk_line) return consumed(fail(400, "bad_request"));
            std::size_t size = 0;
            for (const char c : digits) {
                if (hex_value(c) < 0) return consumed(fail(400, "bad_request"));
                size = size * 16 + static_cast<std::size_t>(hex_value(c));
            }
            // The decoded body passing the limit is refused before this chunk is kept.
            if (size > max_body_ - std::min(max_body_, request_.body.size())) return consumed(fail(413, "too_large"));
            // A zero size marks the last chunk, so the trailer follows instead of data.
            remaining_ = size;
            phase_ = size ? Phase::chunk_data : Phase::trailer;
        }
    }
    return consumed(State::done);
}

// Names are compared exactly against the stored lower-case ones, and the first of several equal
// names wins. The pointer is into this request.
const std::string* HttpRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n == name) return &v;
    return nullptr;
}

const std::string* HttpRequest::param(std::string_view name) const {
    for (const auto& [n, v] : params)
        if (n == name) return &v;
    return nullptr;
}

}  // namespace plk::server
