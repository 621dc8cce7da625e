/*
 * Turns script text into input events filed by frame, and single events back into script lines.
 * load_script checks the file and its size before reading it, then hands the text to parse_script,
 * which stops at the first bad line and names it in the error. The events land in Script::frames,
 * where Script::at looks them up. A dialog answer in the text names no request, so address_answers
 * has to fill in the open dialog's before the answer can be matched to it.
 */
#include "runtime/platform/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <new>

#include "runtime/file_text.hpp"
#include "runtime/platform/json.hpp"

namespace plk {
namespace {

// The words are views into `line` and last no longer than its text does. Words past `max_words`
// are left out without a sign.
std::vector<std::string_view> split_words(std::string_view line, std::size_t max_words) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size() && out.size() < max_words) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// What follows the first `n` words, with the one separating blank removed.
std::string_view rest_after(std::string_view line, int n) {
    // Only one blank goes, so a text may begin with blanks: "5 dialog ok  hi" with n = 3 gives "
    // hi". A line that ends sooner gives an empty text.
    std::size_t i = 0;
    for (int w = 0; w < n; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    if (i < line.size()) ++i;
    return line.substr(std::min(i, line.size()));
}

template <class T>
bool parse_number(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

bool parse_coordinate(std::string_view s, double& out) {
    // from_chars reads "inf" and "nan" as doubles, and neither is a place on the field.
    return parse_number(s, out) && std::isfinite(out);
}

// No word at `at` means pointer 0, which script_line leaves out in turn; a word after the pointer
// is an error.
bool parse_pointer(const std::vector<std::string_view>& w, std::size_t at, int& pointer) {
    pointer = 0;
    if (w.size() <= at) return true;
    if (w.size() > at + 1) return false;
    return parse_number(w[at], pointer) && pointer >= 0 && pointer < pointer_count;
}

std::string number_text(double v) { return json::number(v); }

// A path as one line of a message: control bytes are shown as '?'.
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace

const std::vector<InputEvent>& Script::at(std::uint64_t frame) const {
    // Static, since the function returns a reference and a frame without events needs an empty
    // list that outlives the call.
    static const std::vector<InputEvent> none;
    const auto it = frames.find(frame);
    return it == frames.end() ? none : it->second;
}

void address_answers(std::vector<InputEvent>& events, int open_dialog) {
    // Request 0 marks an answer not yet addressed; one that already names its dialog keeps it.
    for (InputEvent& e : events)
        if (e.type == InputEvent::Type::dialog && e.answer.request == 0) e.answer.request = open_dialog;
}

bool parse_script(std::string_view text, Script& out, std::string& error) {
    // Emptied first, so nothing of an earlier script stays. After a failure `out` still holds the
    // events before the bad line.
    out = Script{};
    int line_no = 0;
    bool seen_event = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_no;
        // Takes off the carriage return of a file with Windows line ends, which would otherwise
        // stick to the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](std::string_view problem) {
            error = "line " + std::to_string(line_no) + ": " + std::string(problem);
            return false;
        };
        // The longest event, a press or move with its pointer, has five words; the sixth is there
        // to show that something follows, as in "10 press 1 2 3 x". Dialog text may run longer and
        // is cut from the line itself.
        const auto w = split_words(line, 6);
        if (w.empty() || w[0].front() == '#') continue;
        if (w[0] == "seed") {
            std::uint64_t seed = 0;
            // Comments and blank lines may come before the seed, since neither sets seen_event.
            if (seen_event || out.seed) return fail("seed must be the first line");
            if (w.size() != 2 || !parse_number(w[1], seed)) return fail("bad seed");
            out.seed = seed;
            continue;
        }
        seen_event = true;
        std::uint64_t frame = 0;
        if (!parse_number(w[0], frame)) return fail("bad frame number '" + std::string(w[0]) + "'");
        if (w.size() < 2) return fail("missing event");
        InputEvent e;
        using T = InputEvent::Type;
        const std::string_view verb = w[1];
        if (verb == "press" || verb == "move") {
            e.type = verb == "press" ? T::press : T::move;
            if (w.size() < 4 || !parse_coordinate(w[2], e.x) || !parse_coordinate(w[3], e.y))
                return fail("expected '" + std::string(verb) + " X Y [P]'");
            if (!parse_pointer(w, 4, e.pointer)) return fail("bad pointer (0-9)");
        } else if (verb == "release") {
            e.type = T::release;
            if (!parse_pointer(w, 2, e.pointer)) return fail("bad pointer (0-9)");
        } else if (verb == "key") {
            e.type = T::key;
            if (w.size() != 3) return fail("expected 'key enter|backspace|escape|space|p'");
            const auto known = std::find(key_names.begin(), key_names.end(), w[2]);
            if (known == key_names.end()) return fail("unknown key '" + std::string(w[2]) + "'");
            // The position in key_names is the key's value, so that list and the Key enum must
            // keep the same order.
            e.key = static_cast<Key>(known - key_names.begin());
        } else if (verb == "dialog") {
            e.type = T::dialog;
            if (w.size() >= 3 && w[2] == "ok") {
                e.answer.ok = true;
                e.answer.text = std::string(rest_after(line, 3));
            } else if (w.size() == 3 && w[2] == "cancel") {
                e.answer.ok = false;
            } else {
                return fail("expected 'dialog ok TEXT' or 'dialog cancel'");
            }
        } else if (verb == "lose-surfaces") {
            if (w.size() != 2) return fail("lose-surfaces takes no argument");
            e.type = T::lose_surfaces;
        } else if (verb == "focus") {
            if (w.size() != 3 || (w[2] != "lost" && w[2] != "gained"))
                return fail("expected 'focus lost|gained'");
            e.type = w[2] == "lost" ? T::focus_lost : T::focus_gained;
        } else {
            return fail("unknown event '" + std::string(verb) + "'");
        }
        // Lines need not be in frame order; events of one frame keep the order of their lines.
        out.frames[frame].push_back(std::move(e));
    }
    return true;
}

bool load_script(const std::string& path, Script& out, std::string& error) {
    const std::string name = "script file '" + printable(path) + "'";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // status follows symbolic links, so a link is judged by what it points to.
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read " + name;
        return false;
    }
    // A directory, a device or a pipe is no script: /dev/zero would be read for ever.
    if (!std::filesystem::is_regular_file(status)) {
        error = name + " is not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > max_script_bytes) {
        error = name + " is larger than " + std::to_string(max_script_bytes >> 20) + " MiB";
        return false;
    }
    try {
        // One byte past the size tells a file that grew since; it is read no further.
        const std::optional<std::string> text = read_file_text(path, static_cast<std::size_t>(size) + 1);
        if (!text) {
            error = "cannot read " + name;
            return false;
        }
        if (text->size() > size) {
            error = "cannot read " + name + " whole";
            return false;
        }
        if (parse_script(*text, out, error)) return true;
    } catch (const std::bad_alloc&) {
        // Lets go of the half-built script before the message is put together, which needs memory
        // itself.
        out = Script{};
        error = name + " does not fit in memory";
        return false;
    }
    error = printable(path) + ": " + error;
    return false;
}

std::string script_line(std::uint64_t frame, const InputEvent& e) {
    using T = InputEvent::Type;
    const std::string f = std::to_string(frame) + " ";
    std::string p;
    // Appended, not `" " + to_string(...)`: GCC 12 warns falsely about that form.
    if (e.pointer) p.append(" ").append(std::to_string(e.pointer));
    switch (e.type) {
        case T::press: return f + "press " + number_text(e.x) + " " + number_text(e.y) + p;
        case T::move: return f + "move " + number_text(e.x) + " " + number_text(e.y) + p;
        case T::release: return f + "release" + p;
        case T::key:
            return f + "key " + name_of(e.key);
        case T::dialog: return f + (e.answer.ok ? "dialog ok " + e.answer.text : "dialog cancel");
        case T::lose_surfaces: return f + "lose-surfaces";
        case T::focus_lost: return f + "focus lost";
        case T::focus_gained: return f + "focus gained";
        // The script has no words for minimizing and restoring, so they are written as focus
        // changes and read back as focus_lost and focus_gained.
        case T::minimized: return f + "focus lost";
        case T::restored: return f + "focus gained";
    }
    return f;
}

}  // namespace plk
