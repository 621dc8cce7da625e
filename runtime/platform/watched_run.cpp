/*
 * Turns the text of a fetched answer into a checked run. A recursive reader walks the text once
 * with a single cursor and flattens nested objects into a map of dotted paths; the parser then
 * pulls its fields from that map, converts them and decodes the save and the input events. The
 * stages keep their order because later checks rest on earlier ones. The first failure empties the
 * result, so a caller gets a whole run or a blank one.
 */
#include "runtime/platform/watched_run.hpp"

#include <array>
#include <charconv>

namespace plk {
namespace {

class FlatReader {
public:
    FlatReader(std::string_view text, std::map<std::string, JsonLeaf, std::less<>>& out) : s_(text), out_(out) {}

    // Whatever follows the closing brace, other than white space, refuses the text, so {} x fails.
    bool document(int max_depth) {
        space();
        if (!object("", max_depth)) return false;
        space();
        return at_ == s_.size();
    }

private:
    // Stores leaves under prefix and key joined by a dot, so name inside run lands at run.name.
    // Each level hands down one less depth: from 2, an object inside the top one still reads at 1,
    // and one deeper meets 0 and fails, which also bounds the recursion.
    bool object(const std::string& prefix, int depth) {
        if (depth <= 0 || !take('{')) return false;
        space();
        if (take('}')) return true;
        for (;;) {
            space();
            std::string key;
            if (!string(key)) return false;
            space();
            if (!take(':')) return false;
            space();
            const std::string path = prefix.empty() ? key : prefix + "." + key;
            if (peek() == '{') {
                if (!object(path, depth - 1)) return false;
            } else {
                JsonLeaf leaf;
                // emplace reports a path that is already taken, so a repeated path refuses the
                // text instead of one value winning silently.
                if (!value(leaf) || !out_.emplace(path, std::move(leaf)).second) return false;
            }
            space();
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }

    bool value(JsonLeaf& leaf) {
        const char c = peek();
        if (c == '"') {
            leaf.form = JsonLeaf::Form::string;
            return string(leaf.text);
        }
        // Only the front of the remaining text is compared: trueish passes here as true and then
        // fails in object(), which wants a comma or a closing brace next.
        for (const std::string_view word : {"true", "false", "null"})
            if (s_.substr(at_, word.size()) == word) {
                leaf.form = JsonLeaf::Form::literal;
                leaf.text = std::string(word);
                at_ += word.size();
                return true;
            }
        leaf.form = JsonLeaf::Form::number;
        const std::size_t start = at_;
        take('-');
        if (!digits()) return false;
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        // Kept as written, 1e-5 included; converting is left to the code that reads the field and
        // knows the type it wants.
        leaf.text = std::string(s_.substr(start, at_ - start));
        return true;
    }

    bool digits() {
        const std::size_t start = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // from_chars may stop early, as at the G of 12G4, so the end pointer must show that all four
    // digits were used.
    bool hex4(unsigned& v) {
        if (s_.size() - at_ < 4) return false;
        const auto r = std::from_chars(s_.data() + at_, s_.data() + at_ + 4, v, 16);
        if (r.ec != std::errc{} || r.ptr != s_.data() + at_ + 4) return false;
        at_ += 4;
        return true;
    }

    // Splits a code point into a lead byte and six-bit groups: 0x20AC gives E2 82 AC.
    static void put_utf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }

    bool string(std::string& out) {
        if (!take('"')) return false;
        out.clear();
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            if (c == '"') return true;
            // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be
            // negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (at_ >= s_.size()) return false;
            const char e = s_[at_++];
            static constexpr std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
            if (const auto i = from.find(e); i != std::string_view::npos) {
                out.push_back(to[i]);
                continue;
            }
            unsigned u = 0;
            if (e != 'u' || !hex4(u)) return false;
            char32_t c32 = u;
            if (u >= 0xD800 && u < 0xDC00) {
                unsigned low = 0;
                if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
                // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A
                // half without its partner is refused, since alone it is no character.
                c32 = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            } else if (u >= 0xDC00 && u < 0xE000) {
                return false;
            }
            put_utf8(out, c32);
        }
        return false;
    }

    char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
    bool take(char c) {
        if (peek() != c || at_ >= s_.size()) return false;
        ++at_;
        return true;
    }
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::map<std::string, JsonLeaf, std::less<>>& out_;
};

// The whole text must be used: 12.0 and 1e3 fail for an integer type, as does a value out of its
// range.
template <typename T>
bool whole_number(std::string_view text, T& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

// A system missing from this list is refused as unknown, so a new Os value must be added here too.
constexpr std::array<Os, 5> systems{Os::windows, Os::macos, Os::linux, Os::android, Os::ios};

}  // namespace

bool read_flat_json(std::string_view text, std::map<std::string, JsonLeaf, std::less<>>& out, int max_depth) {
    out.clear();
    FlatReader reader(text, out);
    if (reader.document(max_depth)) return true;
    // Leaves read before the bad spot are already in the map, so they are dropped.
    out.clear();
    return false;
}

bool is_run_id(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool parse_watched_run(std::string_view answer, WatchedRun& out, std::string& error) {
    out = {};
    const auto fail = [&](const char* why) {
        error = why;
        out = {};
        return false;
    };
    if (answer.size() > watch_max_answer_bytes) return fail("the answer is too large");
    std::map<std::string, JsonLeaf, std::less<>> v;
    if (!read_flat_json(answer, v)) return fail("the answer is not a run");
    // A value of the wrong form counts as missing: a seed given as a bare number is refused.
    const auto text = [&](std::string_view key, std::string& to) {
        const auto it = v.find(key);
        if (it == v.end() || it->second.form != JsonLeaf::Form::string) return false;
        to = it->second.text;
        return true;
    };
    const auto number = [&](std::string_view key, auto& to) {
        const auto it = v.find(key);
        return it != v.end() && it->second.form == JsonLeaf::Form::number && whole_number(it->second.text, to);
    };
    std::string seed, os, save, input;
    RunPost& run = out.run;
    if (!text("id", out.id) || !text("mode", out.mode) || !text("name", out.name) || !number("score", out.score) ||
        !number("created", out.created) || !text("run.name", run.name) || !number("run.score", run.score) ||
        !text("run.build", run.build) || !text("run.seed", seed) || !text("run.os", os) ||
        !number("run.frames", run.frames) || !text("run.save", save) || !text("run.input", input))
        return fail("the answer lacks a part of the run");
    if (!is_run_id(out.id)) return fail("the answer's run id is malformed");
    if (!whole_number(seed, run.seed)) return fail("the run's seed is malformed");
    bool known = false;
    for (const Os s : systems)
        if (name_of(s) == os) {
            out.os = s;
            known = true;
        }
    if (!known) return fail("the run names an unknown system");
    run.os = os;
    if (run.frames == 0 || run.frames > watch_max_frames) return fail("the run's length is out of bounds");
    std::string events;
    if (!base64url_decode(save, run.save) || run.save.size() > watch_max_save_bytes || !base64url_decode(input, events))
        return fail("the run's encoding is malformed");
    // The zero check above keeps frames - 1 from wrapping; a run of 600 frames passes 599.
    if (!decode_events(events, run.frames - 1, watch_max_events, run.events)) return fail("the run's input is malformed");
    return true;
}

}  // namespace plk
