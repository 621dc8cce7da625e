#include "server/verifier.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/sim_runner.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"

namespace plk::server {
namespace {

struct OsName {
    std::string_view name;
    Os os;
};
constexpr std::array<OsName, 5> systems{{
    {"windows", Os::windows}, {"macos", Os::macos}, {"linux", Os::linux}, {"android", Os::android}, {"ios", Os::ios}}};

// Matches exactly, including case. An empty result is how an unknown system gets refused, both in
// parsing and in verify.
std::optional<Os> os_from_name(std::string_view name) {
    for (const OsName& s : systems)
        if (s.name == name) return s.os;
    return std::nullopt;
}

constexpr std::string_view scratch_prefix = "plinkora-verify-";

std::filesystem::path temp_base() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : base;
}

// A private directory for one replay's save area, removed with the object. Its name carries
// the server's process id, so a later server can tell the folders of a killed one.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (temp_base() / (std::string(scratch_prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d == 0 ? 0.0 : d); }

// What the replay did, frame by frame: the scene, the numbers of the run, and every entity's
// kind, place, scale, image and state, then the gameplay's randomness at the end. Input that
// changed none of it (a pointer moved off the field, a release of no press, a focus event on
// the title), the system among the desktops, the bytes of the settings file and the name
// entered are not part of it, so runs that play the same have one identity.
class StateDigest {
public:
    void word(std::uint64_t w) {
        a_ = (a_ ^ w) * 0x100000001b3ull;
        a_ ^= a_ >> 29;
        b_ = std::rotl(b_ + w, 23) * 0x9e3779b97f4a7c15ull;
        b_ ^= b_ >> 31;
    }
    void text(std::string_view s) {
        word(s.size());
        for (const char c : s) word(static_cast<unsigned char>(c));
    }
    void frame(Game& g) {
        word(g.frame());
        text(g.scene_name());
        word(static_cast<std::uint64_t>(g.st.score));
        word(static_cast<std::uint64_t>(g.st.health));
        word(static_cast<std::uint64_t>(g.st.hscore));
        for (const Entity* e : g.all()) {
            word(static_cast<std::uint64_t>(e->kind()) << 1 | (e->frozen() ? 1 : 0));
            for (const double d : {e->x, e->y, e->xscale, e->yscale, e->image_index, e->image_alpha}) word(bits(d));
        }
    }
    std::string hex() const {
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        for (const std::uint64_t v : {a_, b_})
            for (int i = 60; i >= 0; i -= 4) out.push_back(digits[(v >> i) & 15]);
        return out;
    }

private:
    std::uint64_t a_ = 14695981039346656037ull, b_ = 0x84222325cbf29ce4ull;
};

}  // namespace

// With no default case a compiler can warn about a verdict that has no code. The last return
// serves values outside the enum.
std::string_view verdict_code(Verdict v) {
    switch (v) {
        case Verdict::accepted: return "accepted";
        case Verdict::malformed: return "malformed";
        case Verdict::unknown_build: return "unknown_build";
        case Verdict::too_long: return "too_long";
        case Verdict::no_run_end: return "no_run_end";
        case Verdict::score_mismatch: return "score_mismatch";
        case Verdict::name_mismatch: return "name_mismatch";
    }
    return "malformed";
}

std::string_view mode_of_os(std::string_view os) {
    return os == "android" || os == "ios" ? "phone" : "desktop";
}

std::string board_name(std::string_view raw) {
    const std::string whole = drop_broken_utf8(raw);
    // The bidirectional controls: marks, embeddings, overrides and isolates. Left in, one
    // name could turn the text around it on the board.
    static constexpr std::string_view bidi[] = {
        "\u061c", "\u200e", "\u200f", "\u202a", "\u202b", "\u202c", "\u202d",
        "\u202e", "\u2066", "\u2067", "\u2068", "\u2069"};
    std::string shown;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const auto c = static_cast<unsigned char>(whole[i]);
        // C0 controls and DEL; C1 controls are U+0080-U+009F, spelt C2 80 to C2 9F.
        if (c < 0x20 || c == 0x7F) continue;
        if (c == 0xC2 && i + 1 < whole.size() && static_cast<unsigned char>(whole[i + 1]) < 0xA0) {
            ++i;
            continue;
        }
        const std::string_view rest = std::string_view(whole).substr(i);
        const auto control = std::find_if(std::begin(bidi), std::end(bidi), [&](std::string_view b) { return rest.starts_with(b); });
        if (control != std::end(bidi)) {
            i += control->size() - 1;
            continue;
        }
        shown.push_back(whole[i]);
    }
    const auto first = shown.find_first_not_of(' ');
    if (first == std::string::npos) return std::string(default_hs_name);
    shown = shown.substr(first, shown.find_last_not_of(' ') - first + 1);
    return cut_to_chars(shown, max_name_chars);
}

// Fields are written to out as they are read, so after false its contents are incomplete and must
// not be used.
bool parse_run_post(std::string_view body, const Limits& limits, RunPost& out) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    const auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto text = [&](const char* key, std::string& value, std::size_t max) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_string()) return false;
        value = it->get<std::string>();
        return value.size() <= max;
    };
    const auto whole = [&](const char* key, auto& value) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer()) return false;
        // The library stores a negative literal as signed. Without this test a frame count of -1
        // would convert to a huge unsigned number.
        if (std::is_unsigned_v<std::remove_reference_t<decltype(value)>> && !it->is_number_unsigned()) return false;
        value = it->get<std::remove_reference_t<decltype(value)>>();
        return true;
    };
    std::string seed, save, input;
    // A base64 text four characters for every three bytes, and the record's own worst case
    // of some 20 bytes an event.
    const std::size_t max_input = (limits.max_events * 24 + 16) / 3 * 4 + 4;
    if (!text("name", out.name, 1024) || !text("build", out.build, 128) || !text("os", out.os, 16) ||
        !text("seed", seed, 20) || !text("save", save, limits.max_save_bytes / 3 * 4 + 4) ||
        !text("input", input, max_input) || !whole("score", out.score) || !whole("frames", out.frames))
        return false;
    // strtoull would accept leading spaces and a sign, and turn "-1" into the largest value, so
    // only digits may reach it.
    if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno only on failure, so an old ERANGE would refuse a good seed. The length
    // limit alone is not enough: 99999999999999999999 has 20 digits and does not fit in 64 bits.
    errno = 0;
    char* end = nullptr;
    out.seed = std::strtoull(seed.c_str(), &end, 10);
    if (errno == ERANGE || *end) return false;
    if (!os_from_name(out.os) || out.score < 0) return false;
    std::string events;
    if (!base64url_decode(save, out.save) || !base64url_decode(input, events)) return false;
    // Must precede the frames - 1 below, which would wrap around at zero.
    if (out.frames == 0) return false;
    // Returns true so that verify can answer too_long instead of malformed.
    if (out.frames > limits.max_frames) {
        // Still a submission, of a run too long to replay.
        out.events.clear();
        return true;
    }
    // Frames count from 0: a run of 100 frames may have events up to frame 99.
    return decode_events(events, out.frames - 1, limits.max_events, out.events);
}

Verified Verifier::verify(std::string_view body) const {
    RunPost post;
    if (!parse_run_post(body, limits_, post)) return {};
    return verify(post);
}

Verified Verifier::verify(const RunPost& post) const {
    Verified v;
    if (post.build != build_) {
        v.verdict = Verdict::unknown_build;
        return v;
    }
    const auto os = os_from_name(post.os);
    if (!os || post.frames == 0) return v;
    if (post.frames > limits_.max_frames || post.events.size() > limits_.max_events ||
        post.save.size() > limits_.max_save_bytes) {
        v.verdict = Verdict::too_long;
        return v;
    }
    for (std::size_t i = 0; i < post.events.size(); ++i)
        if (post.events[i].frame >= post.frames || (i && post.events[i].frame < post.events[i - 1].frame)) return v;

    ScratchDir dir;
    if (dir.path().empty()) return v;
    if (!post.save.empty()) {
        std::ofstream f(dir.path() / save_name, std::ios::binary | std::ios::trunc);
        f.write(post.save.data(), static_cast<std::streamsize>(post.save.size()));
        if (!f) return v;
    }
    SimConfig config;
    config.seed = post.seed;
    config.os = *os;
    config.save_dir = dir.path();
    config.settings = settings_;
    for (const RecordedEvent& r : post.events) config.script.frames[r.frame].push_back(r.event);
    Simulation sim(std::move(config));
    const auto& finished = sim.services().finished_runs();
    StateDigest digest;
    digest.text(build_);
    digest.text(mode_of_os(post.os));
    for (std::uint64_t f = 0; f + 1 < post.frames; ++f) {
        sim.step();
        digest.frame(sim.game());
    }
    const std::size_t before = finished.size();
    sim.step();
    if (finished.size() == before) {
        v.verdict = Verdict::no_run_end;
        return v;
    }
    const FakeServices::FinishedRun& run = finished.back();
    if (run.score != post.score) {
        v.verdict = Verdict::score_mismatch;
        return v;
    }
    if (board_name(run.name) != board_name(post.name)) {
        v.verdict = Verdict::name_mismatch;
        return v;
    }
    v.verdict = Verdict::accepted;
    v.mode = mode_of_os(post.os);
    v.name = board_name(run.name);
    v.score = run.score;
    v.frames = post.frames;
    // The last frame is where the name was entered: the run's numbers count, its entities
    // (the name's text among them) do not.
    digest.word(static_cast<std::uint64_t>(sim.game().st.score));
    Random after = sim.game().random();
    digest.word(after.next());
    v.run_id = digest.hex();
    return v;
}

int sweep_scratch_dirs() {
    int swept = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temp_base(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(scratch_prefix) || !entry.is_directory(ec)) continue;
        // plinkora-verify-PID-XXXXXX: swept once that process is gone. Older folders carry no
        // process id: swept after a day, when no replay can still be using them.
        const std::string rest = name.substr(scratch_prefix.size());
        const std::size_t dash = rest.find('-');
        bool stale = false;
        if (dash != std::string::npos && dash > 0 && rest.find_first_not_of("0123456789") == dash) {
            const long pid = std::strtol(rest.c_str(), nullptr, 10);
            stale = pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        } else {
            const auto age = std::filesystem::file_time_type::clock::now() - entry.last_write_time(ec);
            stale = !ec && age > std::chrono::hours(24);
        }
        if (stale && std::filesystem::remove_all(entry.path(), ec) > 0 && !ec) ++swept;
    }
    return swept;
}

}  // namespace plk::server
