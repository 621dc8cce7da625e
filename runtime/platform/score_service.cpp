/*
 * Keeps finished runs in the settings file until a score server has answered for them. RunPoster
 * makes a body, ScoreDelivery::submit queues it, and poll hands the oldest post to the transport
 * and later reads its status. post_outcome decides whether that post leaves the queue or waits for
 * another attempt. Each change to the queue rewrites its section of the file, so waiting posts can
 * be read back at the next start.
 */
#include "runtime/platform/score_service.hpp"

#include "runtime/settings_store.hpp"

namespace plk {
namespace {

// One settings line holds at most 4096 bytes, so a post is kept in pieces.
constexpr std::size_t piece_chars = 3000;

}  // namespace

std::string without_section(std::string_view text, std::string_view section) {
    std::string out;
    bool skipping = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        start = end;
        // Byte order mark bytes are skipped like blanks, or a header on the file's first line
        // would go unseen.
        const auto first = line.find_first_not_of(" \t\xef\xbb\xbf");
        if (first != std::string_view::npos && line[first] == '[') {
            const auto close = line.find(']', first);
            std::string_view name = line.substr(first + 1, close == std::string_view::npos ? 0 : close - first - 1);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            // Decided afresh at each header, so a section that appears twice is dropped both
            // times, and lines before the first header stay.
            skipping = name == section;
        }
        if (!skipping) out.append(line);
    }
    return out;
}

ScoreQueue::ScoreQueue(std::filesystem::path settings_file) : file_(std::move(settings_file)) {
    const SettingsFile f(file_);
    const auto count = static_cast<int>(f.read_real(score_queue_section, "count", 0));
    for (int i = 0; i < count && i < static_cast<int>(max_posts); ++i) {
        const std::string key = "post" + std::to_string(i);
        const auto pieces = static_cast<int>(f.read_real(score_queue_section, key + ".pieces", 0));
        std::string encoded;
        for (int p = 0; p < pieces; ++p)
            encoded += f.read_string(score_queue_section, key + "." + std::to_string(p), "");
        std::string body;
        // A post that does not read back whole is dropped rather than sent damaged.
        if (pieces > 0 && base64url_decode(encoded, body) && !body.empty()) posts_.push_back(std::move(body));
    }
}

// A body over max_bytes on its own is ignored. Any other fits alone, so the loop below stops at
// the latest when only the new post is left; a ninth post pushes out the first.
void ScoreQueue::push(std::string body) {
    if (body.size() > max_bytes) return;
    posts_.push_back(std::move(body));
    std::size_t total = 0;
    for (const std::string& p : posts_) total += p.size();
    while (posts_.size() > max_posts || total > max_bytes) {
        total -= posts_.front().size();
        posts_.erase(posts_.begin());
    }
    save();
}

void ScoreQueue::pop_front() {
    if (posts_.empty()) return;
    posts_.erase(posts_.begin());
    save();
}

void ScoreQueue::save() {
    SettingsFile f(file_);
    // Cleared first, or keys of a longer queue would stay behind the new ones.
    f.clear_section(score_queue_section);
    if (!posts_.empty()) {
        f.write_real(score_queue_section, "count", static_cast<double>(posts_.size()));
        for (std::size_t i = 0; i < posts_.size(); ++i) {
            const std::string key = "post" + std::to_string(i);
            const std::string encoded = base64url_encode(posts_[i]);
            // Rounds up: 6000 characters make 2 pieces, 6001 make 3.
            const std::size_t pieces = (encoded.size() + piece_chars - 1) / piece_chars;
            f.write_real(score_queue_section, key + ".pieces", static_cast<double>(pieces));
            for (std::size_t p = 0; p < pieces; ++p)
                f.write_string(score_queue_section, key + "." + std::to_string(p), encoded.substr(p * piece_chars, piece_chars));
        }
    }
    f.close();
}

PostOutcome post_outcome(int status) {
    if (status >= 200 && status < 300) return PostOutcome::delivered;
    if (status == 0 || status == 429 || status >= 500) return PostOutcome::retry;
    // Everything else, redirects such as 302 included, counts as a refusal, and poll then discards
    // the post.
    return PostOutcome::refused;
}

void ScoreDelivery::submit(std::string body, Clock::time_point now) {
    queue_.push(std::move(body));
    // Ends the current wait but leaves backoff_ alone, so another failure goes on doubling from
    // where it was. The oldest post still goes first, and one in flight is waited for.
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
            // The waits run 15, 30, 60, 120, 240, 480 and then 600 seconds, until an answer other
            // than retry resets them.
            backoff_ = std::min(longest_backoff, backoff_.count() ? backoff_ * 2 : first_backoff);
            next_try_ = now + backoff_;
        } else {
            offline_ = false;
            backoff_ = {};
            // Unless newer posts pushed it out of the queue meanwhile.
            if (!queue_.pending().empty() && queue_.pending().front() == sent_) queue_.pop_front();
        }
    }
    // Also reached right after an answer, so the next post can leave in the same call.
    if (queue_.pending().empty() || now < next_try_) return;
    // A copy, since push may drop the queue's own while this one is in flight; it is compared with
    // the front later.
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
    // Frames are numbered from 0, so a run that ends in frame 99 took 100.
    post.frames = frame + 1;
    post.save = save_;
    // Copied, not moved: a later run of the same launch needs the events from the start again.
    post.events = recorder_.events();
    last_name_ = drop_broken_utf8(name);
    return run_post_json(post);
}

std::string board_url(std::string_view server, std::string_view mode, std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url(server);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/?mode=";
    url += mode;
    if (!name.empty()) {
        url += "&name=";
        for (const char ch : drop_broken_utf8(name)) {
            // Unsigned, so that c >> 4 stays within 0 to 15 as an index into hex. Escaping goes
            // byte by byte: a space becomes %20 and é becomes %C3%A9.
            const auto c = static_cast<unsigned char>(ch);
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                url.push_back(ch);
            } else {
                url.push_back('%');
                url.push_back(hex[c >> 4]);
                url.push_back(hex[c & 15]);
            }
        }
    }
    return url;
}

}  // namespace plk
