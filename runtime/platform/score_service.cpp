/*
 * Carries finished runs from the game to a score server by way of a queue kept in the settings
 * file. RunPoster::body makes a post, ScoreDelivery::submit puts it in the ScoreQueue, and poll
 * hands the front post to the transport and removes it once the answer is final. Changes to the
 * queue go through ScoreQueue::save, which merges with what the file holds at that moment, so that
 * copies of the game sharing one file keep each other's posts. The merge is worked out from posts_
 * and stored_, so stored_ may change only when file and memory agree.
 */
#include "runtime/platform/score_service.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "runtime/file_text.hpp"
#include "runtime/settings_store.hpp"

namespace plk {
namespace {

// One settings line holds at most 4096 bytes, so a post is kept in pieces.
constexpr std::size_t piece_chars = 3000;

}  // namespace

// Copies the text line by line, each with its newline, so that what is kept stays byte for byte as
// it was. Every header decides anew whether to skip, so a section that occurs twice is left out
// both times.
std::string without_section(std::string_view text, std::string_view section) {
    std::string out;
    bool skipping = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        start = end;
        // The three bytes of a UTF-8 byte order mark count as blanks here, or a header on the
        // first line of a file that starts with one would be missed.
        const auto first = line.find_first_not_of(" \t\xef\xbb\xbf");
        if (first != std::string_view::npos && line[first] == '[') {
            const auto close = line.find(']', first);
            // A header without its ']' gets an empty name, which ends the skipping of a named
            // section.
            std::string_view name = line.substr(first + 1, close == std::string_view::npos ? 0 : close - first - 1);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            skipping = name == section;
        }
        if (!skipping) out.append(line);
    }
    return out;
}

namespace {

// A count in the file: decimal digits only, at most `most`; anything else does not read.
bool read_count(const SettingsFile& f, std::string_view key, std::size_t most, std::size_t& out) {
    const std::string text = f.read_string(score_queue_section, key, "");
    std::size_t n = 0;
    // from_chars stops at the first character that is no digit, so "12x" is caught by comparing
    // `end` with the text's end; an overflowing number is reported in `ec`.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n > most) return false;
    out = n;
    return true;
}

// The pieces of the longest post there can be.
constexpr std::size_t max_pieces = ((ScoreQueue::max_post_bytes + 2) / 3 * 4 + piece_chars - 1) / piece_chars;

// Clearing the section first leaves no keys of a longer queue behind. An empty queue is stored as
// no "count" at all, which read_score_queue takes for an empty one.
void write_queue(SettingsFile& f, const std::vector<std::string>& posts) {
    f.clear_section(score_queue_section);
    if (posts.empty()) return;
    f.write_string(score_queue_section, "count", std::to_string(posts.size()));
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const std::string key = "post" + std::to_string(i);
        const std::string encoded = base64url_encode(posts[i]);
        // Rounded up: 7000 characters make (7000 + 2999) / 3000 = 3 pieces, of 3000, 3000 and
        // 1000.
        const std::size_t pieces = (encoded.size() + piece_chars - 1) / piece_chars;
        f.write_string(score_queue_section, key + ".pieces", std::to_string(pieces));
        for (std::size_t p = 0; p < pieces; ++p)
            f.write_string(score_queue_section, key + "." + std::to_string(p), encoded.substr(p * piece_chars, piece_chars));
    }
}

// Each of `of` that `from` lacks, as often as it lacks it.
std::vector<std::string> missing_from(const std::vector<std::string>& of, std::vector<std::string> from) {
    // `from` is the function's own copy, and each match is struck off it, so duplicates are
    // counted: {a, a, b} against {a} gives {a, b}.
    std::vector<std::string> out;
    for (const std::string& p : of) {
        const auto same = std::find(from.begin(), from.end(), p);
        if (same != from.end()) from.erase(same);
        else out.push_back(p);
    }
    return out;
}

}  // namespace

bool read_score_queue(const SettingsFile& f, std::vector<std::string>& out) {
    out.clear();
    if (!f.has(score_queue_section, "count")) return true;
    std::size_t count = 0;
    // Without a readable count nothing tells how many posts to look for, so the whole section is
    // given up; damage further on costs only the post it is in.
    if (!read_count(f, "count", ScoreQueue::max_posts, count)) return false;
    bool whole = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string key = "post" + std::to_string(i);
        std::size_t pieces = 0;
        if (!read_count(f, key + ".pieces", max_pieces, pieces) || pieces == 0) {
            whole = false;
            continue;
        }
        std::string encoded, body;
        bool present = true;
        for (std::size_t p = 0; p < pieces && present; ++p) {
            const std::string piece = key + "." + std::to_string(p);
            present = f.has(score_queue_section, piece);
            encoded += f.read_string(score_queue_section, piece, "");
        }
        // A post that does not read back whole is dropped rather than sent damaged.
        if (present && base64url_decode(encoded, body) && !body.empty() && body.size() <= ScoreQueue::max_post_bytes)
            out.push_back(std::move(body));
        else
            whole = false;
    }
    return whole;
}

ScoreQueue::ScoreQueue(std::filesystem::path settings_file, FileOps* ops, QueueSay tell)
    : file_(std::move(settings_file)), ops_(ops), say_(std::move(tell)) {
    const SettingsFile f(file_, ops_);
    // A file that does not read now is read again, and merged with, at the first save.
    if (f.read_status() != ReadStatus::ok) return;
    const bool whole = read_score_queue(f, posts_);
    // What was read is neither added nor sent by this launch, so both lists start equal. If the
    // file did not read, both stay empty and later pushes count as added.
    stored_ = posts_;
    if (whole) return;
    say(QueueNotice::damaged, "the runs waiting for the score server in " + file_.string() +
                                  " do not read back whole; what does not read was dropped, the high-score table is kept");
    // Written back at once (the save finds the damage again), so that it is gone by the next
    // launch.
    save();
}

void ScoreQueue::say(QueueNotice kind, const std::string& line) {
    // The text is remembered, not the kind: damage reported by the constructor and again by the
    // save it calls comes out as one line.
    if (!said_.insert(line).second) return;
    if (say_) say_(kind, line);
    else say_on_stderr("plinkora: " + line + "\n");
}

void ScoreQueue::push(std::string body) {
    if (body.empty()) return;
    if (body.size() > max_post_bytes) {
        return say(QueueNotice::too_long, "This run is too long for the score server: it takes runs of up to " +
                                              std::to_string(max_post_bytes / 1024) + " KiB, this one has " +
                                              std::to_string(body.size() / 1024) + " KiB");
    }
    posts_.push_back(std::move(body));
    save();
}

void ScoreQueue::pop_front() {
    if (posts_.empty()) return;
    // The post is still in stored_, and that is how save() knows to take it out of the file as
    // well.
    posts_.erase(posts_.begin());
    save();
}

// Merges this launch's changes into the file's present queue. With stored_ {a, b} and posts_ {b,
// c}, `added` is {c} and `gone` is {a}; if another copy has made the file {a, b, d}, the result is
// {b, d, c}.
void ScoreQueue::save() {
    // The posts this launch added and those it sent since the file was last read or written.
    const std::vector<std::string> added = missing_from(posts_, stored_), gone = missing_from(stored_, posts_);
    std::vector<std::string> merged;
    bool damaged = false;
    const SettingsUpdate u = update_settings(file_, ops_, [&](SettingsFile& f) {
        std::vector<std::string> in_file;
        damaged = !read_score_queue(f, in_file);
        merged = missing_from(in_file, gone);
        for (const std::string& p : missing_from(added, merged)) merged.push_back(p);
        // The newest go last and stay; the oldest make room.
        std::size_t total = 0;
        // push() takes no post above max_post_bytes, half of max_bytes, so the loop below never
        // has to drop the last post left.
        for (const std::string& p : merged) total += p.size();
        bool dropped = false;
        while (merged.size() > max_posts || total > max_bytes) {
            total -= merged.front().size();
            merged.erase(merged.begin());
            dropped = true;
        }
        if (dropped)
            say(QueueNotice::full, "The oldest run waiting for the score server made room for a newer one");
        // The section is rewritten only if the merge changed it or it held damage, since dropped
        // damage alone can leave `merged` equal to `in_file`.
        if (damaged || merged != in_file) write_queue(f, merged);
    });
    if (!u.lock_found.empty()) say(QueueNotice::lock_found, u.lock_found);
    if (damaged)
        say(QueueNotice::damaged, "the runs waiting for the score server in " + file_.string() +
                                      " do not read back whole; what does not read was dropped, the high-score table is kept");
    switch (u.outcome) {
        case SettingsUpdate::Outcome::written:
        case SettingsUpdate::Outcome::unchanged:
            // Other copies' posts join this launch's queue here, and equal lists mean that nothing
            // is left to merge. The other outcomes leave both lists alone, so the next save finds
            // the same additions and removals again.
            posts_ = merged;
            stored_ = std::move(merged);
            break;
        case SettingsUpdate::Outcome::not_read:
            say(QueueNotice::not_saved, "the high-score file " + file_.string() +
                                            " cannot be read just now; the runs waiting for the score server are kept "
                                            "in memory and saved later");
            break;
        case SettingsUpdate::Outcome::not_locked:
            say(QueueNotice::not_saved, "another copy of the game holds the save lock of " + file_.string() +
                                            "; the runs waiting for the score server are kept in memory and saved later");
            break;
        case SettingsUpdate::Outcome::failed: break;  // the file as it was; the next save tries again
    }
}

namespace {

// What of a command line's text a line may quote: control bytes would break the line.
std::string quotable(std::string_view text) {
    std::string out;
    for (const char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    return out;
}

}  // namespace

bool check_server_address(std::string_view url, bool tls, std::string& why) {
    const auto refuse = [&](std::string what) {
        why = "--score-server: " + what + " (an address like http://host:port)";
        return false;
    };
    if (url.size() > 512) return refuse("the address is too long");
    std::string_view rest = url;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        if (!tls) return refuse("this build of the game has no https");
        rest.remove_prefix(8);
    } else {
        // Appended rather than added up: GCC 12 warns falsely about the sum.
        const auto colon = url.find("://");
        std::string what = colon == std::string_view::npos ? "no scheme in '" : "the scheme '";
        what.append(quotable(colon == std::string_view::npos ? url : url.substr(0, colon)));
        what.append(colon == std::string_view::npos ? "'" : "' is not http or https");
        return refuse(what);
    }
    if (rest.ends_with('/')) rest.remove_suffix(1);
    std::string_view host = rest, port;
    // The brackets keep the colons of an IPv6 address apart from the one before the port. The
    // address is checked for its characters, not for its form.
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return refuse("an IPv6 address without its ']'");
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && (after.front() != ':' || after.size() == 1)) return refuse("something after the host");
        if (!after.empty()) port = after.substr(1);
        if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
            return refuse("a bad IPv6 address");
    } else {
        // An IPv6 address without brackets is split at its first ':' too: "fe80::1" becomes host
        // "fe80" and port ":1", which the port check refuses.
        const auto colon = rest.find(':');
        if (colon != std::string_view::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            if (port.empty()) return refuse("a ':' without a port");
        }
        if (host.empty()) return refuse("no host");
        for (const char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                return refuse("the host holds '" + quotable(std::string_view(&c, 1)) + "' (no user, path or query is taken)");
    }
    if (!port.empty()) {
        // 70000 fits an unsigned, so the range has to be tested apart from from_chars' own
        // overflow check.
        unsigned n = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
        if (ec != std::errc{} || end != port.data() + port.size() || n == 0 || n > 65535)
            return refuse("the port must be a number from 1 to 65535");
    }
    return true;
}

PostOutcome post_outcome(int status) {
    if (status >= 200 && status < 300) return PostOutcome::delivered;
    if (status == 0 || status == 429 || status >= 500) return PostOutcome::retry;
    // Whatever is left is final, redirects such as 301 as well as errors such as 404.
    return PostOutcome::refused;
}

void ScoreDelivery::submit(std::string body, Clock::time_point now) {
    queue_.push(std::move(body));
    // Cancels a wait still running, so poll can send at once unless a post is in flight. The
    // oldest post goes first, not necessarily this one, and backoff_ stays, so another failure
    // waits longer still.
    next_try_ = {};
    poll(now);
}

void ScoreDelivery::poll(Clock::time_point now) {
    static constexpr std::chrono::seconds first_backoff{15}, longest_backoff{600};
    if (in_flight_) {
        const std::optional<int> status = transport_.take_status();
        if (!status) return;
        in_flight_ = false;
        if (post_outcome(*status) == PostOutcome::retry) {
            offline_ = true;
            // Waits of 15, 30, 60, 120, 240 and 480 seconds, then 600 each time, as doubling 480
            // would pass the limit.
            backoff_ = std::min(longest_backoff, backoff_.count() ? backoff_ * 2 : first_backoff);
            next_try_ = now + backoff_;
        } else {
            // Delivered and refused posts both come here: the server answered, so the next failure
            // starts again from the shortest wait, and the post leaves the queue.
            offline_ = false;
            backoff_ = {};
            // A limit of this server's own, below the one the game keeps to.
            if (*status == 413 && !told_too_long_ && on_too_long) {
                told_too_long_ = true;
                on_too_long("This run is too long for the score server, which did not take it");
            }
            // Unless newer posts pushed it out of the queue meanwhile.
            if (!queue_.pending().empty() && queue_.pending().front() == sent_) queue_.pop_front();
        }
    }
    // Reached in the same call that took an answer, so after a final one the next post goes out
    // without waiting a frame; after a retry next_try_ lies ahead and the call ends here.
    if (queue_.pending().empty() || now < next_try_) return;
    // A copy, because a push can drop the front post or merge in others while this one is on its
    // way; the answer is matched to the queue by comparing with it.
    sent_ = queue_.pending().front();
    in_flight_ = true;
    transport_.send(sent_);
}

std::string RunPoster::body(std::string_view name, std::int64_t score, std::uint64_t frame) {
    RunPost post;
    post.name = std::string(name);
    post.score = score;
    post.build = build_;
    post.seed = seed_;
    post.os = os_;
    // Frames count from 0, so a run that ends in frame 99 took 100 frames.
    post.frames = frame + 1;
    post.save = save_;
    // The recorder is not emptied between runs: a later run's post also holds the events of the
    // earlier ones, as its replay starts at the launch's first frame.
    post.events = recorder_.events();
    last_name_ = drop_broken_utf8(name);
    return run_post_json(post);
}

std::string board_url(std::string_view server, std::string_view mode, std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url(server);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/?mode=";
    // The mode goes in as it stands; only the name is percent-encoded.
    url += mode;
    if (!name.empty()) {
        url += "&name=";
        for (const char ch : drop_broken_utf8(name)) {
            const auto c = static_cast<unsigned char>(ch);
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                url.push_back(ch);
            } else {
                // Encoding goes by byte, not by character: "é" is C3 A9 in UTF-8 and becomes
                // "%C3%A9".
                url.push_back('%');
                url.push_back(hex[c >> 4]);
                url.push_back(hex[c & 15]);
            }
        }
    }
    return url;
}

}  // namespace plk
