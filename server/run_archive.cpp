/*
 * Turns an accepted post into a run that can be shown to others, and answers requests for it.
 * watchable_run parses the post, has the names cleaned in the save and in the dialog answers,
 * replays the result when it differs, and names the final text by its digest. The save is
 * rewritten with the game's settings reader and writer working on memory instead of a disk. Later,
 * answer_run checks an id, fetches the kept text from the store and sends it as JSON.
 */
#include "server/run_archive.hpp"

#include <nlohmann/json.hpp>

#include "game/game.hpp"
#include "game/highscore_table.hpp"
#include "runtime/settings_store.hpp"
#include "scores/save.hpp"
#include "scores/scrambler.hpp"
#include "server/http_server.hpp"
#include "server/store.hpp"

namespace plk::server {
namespace {

// One settings file held in memory: the game's own reader and writer, and no disk.
class MemoryFile final : public FileOps {
public:
    // Empty text counts as a file that is not there, so read() reports it absent.
    explicit MemoryFile(std::string text = {}) : text_(std::move(text)), there_(!text_.empty()) {}
    const std::string& text() const { return text_; }

    ReadStatus read(const std::filesystem::path&, std::string& out, std::uintmax_t limit) override {
        if (!there_) return ReadStatus::absent;
        if (text_.size() > limit) return ReadStatus::too_large;
        out = text_;
        return ReadStatus::ok;
    }
    // No descriptor is involved: write, sync and close here ignore the handle. Clearing the buffer
    // lets a second save start afresh instead of appending to the first.
    bool create_temp(const std::filesystem::path& target, std::filesystem::path& temp, int& handle) override {
        temp = target;
        temp += ".new";
        handle = 3;
        written_.clear();
        return true;
    }
    bool write(int, std::string_view bytes) override {
        written_.append(bytes);
        return true;
    }
    bool sync(int) override { return true; }
    bool close(int) override { return true; }
    // The only place where text_ changes after construction, so text() shows a finished save and
    // never a half-written one.
    bool rename(const std::filesystem::path&, const std::filesystem::path&) override {
        text_ = written_;
        there_ = true;
        return true;
    }
    bool sync_dir(const std::filesystem::path&) override { return true; }
    void remove(const std::filesystem::path&) override {}
    bool move_aside(const std::filesystem::path&, const std::filesystem::path&) override { return false; }
    bool lock(const std::filesystem::path&, int& handle, std::string&) override {
        handle = -1;
        return true;
    }
    void unlock(int) override {}

private:
    std::string text_, written_;
    bool there_;
};

constexpr std::string_view check_section = "check", hscore_section = "hscore";

// Each cell is stored twice, and the digit after the word tells the copies apart: row 3 of the
// scores is "score03" scrambled and "score13" plain.
std::string cell_key(std::size_t row, std::size_t column, bool scrambled) {
    return std::string(column == 0 ? "name" : "score") + (scrambled ? "0" : "1") + std::to_string(row);
}

// The name is put through board_name before the comparison, so `own` must already be in that form
// to match.
std::string shown_name(std::string_view name, std::string_view own) {
    return board_name(name) == own ? std::string(own) : std::string(default_hs_name);
}

}  // namespace

// Builds a new file and copies over only what is named here, instead of deleting from the old one,
// so an unknown section or key cannot slip through. An empty save stays empty.
std::string cleaned_save(std::string_view save, std::string_view own, std::string_view key) {
    if (save.empty()) return {};
    const std::filesystem::path path = save_name;
    MemoryFile in{std::string(save)}, out;
    const SettingsFile f(path, &in);
    SettingsFile kept(path, &out);
    // Besides the table the game reads only whether this is its first launch, which makes its
    // own table whatever the file holds.
    if (f.has(check_section, "init")) kept.write_string(check_section, "init", f.read_string(check_section, "init", ""));
    // A missing "init" and a value of -1 both mean a first launch. The stored table is then left
    // out altogether.
    const bool first_run = !f.has(check_section, "init") || f.read_real(check_section, "init", 0) == -1;
    if (!first_run) {
        for (std::size_t r = 0; r < 10; ++r) {
            for (std::size_t c = 0; c < 2; ++c) {
                // The cell as the game reads it: a copy that disagrees with its twin is the default.
                const std::string d = c == 0 ? std::string(default_hs_name) : std::string(default_hs_scores[r]);
                const std::string plain = f.read_string(hscore_section, cell_key(r, c, false), d);
                const std::string scrambled = f.read_string(hscore_section, cell_key(r, c, true), d);
                // Mode 0 undoes the scrambling and mode 1 applies it. If both copies are missing,
                // both reads give d, so the cell is d whether or not the comparison holds.
                std::string cell = EncDecVIGE(scrambled, key, 0) == plain ? plain : d;
                cell = c == 0 ? shown_name(cell, own) : score_text(score_value(cell));
                // Both copies are written from the same cleaned cell, so they agree when the game
                // compares them.
                kept.write_string(hscore_section, cell_key(r, c, true), EncDecVIGE(cell, key, 1));
                kept.write_string(hscore_section, cell_key(r, c, false), cell);
            }
        }
    }
    // A failed close gives an empty save; the replay in watchable_run then decides whether the run
    // can still be kept.
    if (!kept.close()) return {};
    return out.text();
}

RunPost cleaned_run(const RunPost& post, std::string_view own, std::string_view key) {
    // Starts from a full copy, so the seed, the frames and the times of the events stay as posted.
    // Of the events, only dialog answers given with ok are changed.
    RunPost out = post;
    out.name = std::string(own);
    out.save = cleaned_save(post.save, own, key);
    for (RecordedEvent& r : out.events)
        if (r.event.type == InputEvent::Type::dialog && r.event.answer.ok)
            r.event.answer.text = shown_name(r.event.answer.text, own);
    return out;
}

std::optional<WatchableRun> watchable_run(const Verifier& verifier, std::string_view body, const Verified& verified) {
    if (verified.verdict != Verdict::accepted) return std::nullopt;
    RunPost post;
    if (!parse_run_post(body, verifier.limits(), post)) return std::nullopt;
    // The scrambler's key is the game id written in decimal. The name comes from the verifier's
    // result, not from the post.
    const RunPost kept = cleaned_run(post, verified.name, std::to_string(verifier.settings().game_id));
    // Both sides are written out by the same function before they are compared, so mere
    // differences in the body's spacing do not cost a second replay.
    const std::string text = run_post_json(kept);
    // Only what differs from the replay the post already had needs one of its own.
    if (text != run_post_json(post)) {
        const Verified again = verifier.verify(kept);
        // The verdict, the score and the name must all match, or nothing is kept.
        if (again.verdict != Verdict::accepted || again.score != verified.score || again.name != verified.name)
            return std::nullopt;
    }
    return WatchableRun{watch_id_of(text), text};
}

std::string watch_id_of(std::string_view text) {
    // Two independent 64-bit FNV-1a digests: a name for the text, not a secret.
    std::uint64_t a = 14695981039346656037ull, b = 0x6c62272e07bb0142ull;
    for (const char ch : text) {
        // Without this cast, bytes from 0x80 up would be sign-extended where char is signed, and
        // the same text would get different ids on different platforms.
        const auto c = static_cast<unsigned char>(ch);
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Sixteen digits come from each digest, highest first and with leading zeros kept, so the
    // result always has the 32 lowercase digits that is_watch_id asks for.
    for (const std::uint64_t v : {a, b})
        for (int i = 60; i >= 0; i -= 4) out.push_back(hex[(v >> i) & 15]);
    return out;
}

bool is_watch_id(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void answer_run(ScoreStore& store, std::string_view id, HttpResponse& res) {
    using nlohmann::json;
    const auto answer = [&res](int status, const json& body, std::string_view code) {
        res.status = status;
        res.content_type = "application/json";
        // A name with invalid UTF-8 would make dump throw by default; this handler puts a
        // replacement character in its place.
        res.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
        res.code = code;
    };
    // Checked before the store is asked, so a malformed id costs no query.
    if (!is_watch_id(id)) return answer(400, {{"error", "bad_request"}}, "bad_request");
    const std::optional<KeptRun> kept = store.watch(std::string(id));
    if (!kept) return answer(404, {{"error", "no_run"}}, "no_run");
    // Parsed without exceptions and embedded as an object, so the client gets the run as JSON and
    // not as a quoted string.
    const json run = json::parse(kept->run, nullptr, false);
    if (run.is_discarded()) return answer(500, {{"error", "internal"}}, "internal");
    // Added only on the way to a 200; the error answers above leave without it and are not marked
    // as cacheable.
    res.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
    answer(200, {{"id", id}, {"mode", kept->mode}, {"name", kept->name}, {"score", kept->score},
                 {"created", kept->created}, {"run", run}},
           "run");
}

}  // namespace plk::server
