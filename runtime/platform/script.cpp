#include "runtime/platform/script.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/platform/json.hpp"

namespace plk {
namespace {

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
    return parse_number(s, out) && std::isfinite(out);
}

bool parse_pointer(const std::vector<std::string_view>& w, std::size_t at, int& pointer) {
    pointer = 0;
    if (w.size() <= at) return true;
    if (w.size() > at + 1) return false;
    return parse_number(w[at], pointer) && pointer >= 0 && pointer < pointer_count;
}

std::string number_text(double v) { return json::number(v); }

}  // namespace

const std::vector<InputEvent>& Script::at(std::uint64_t frame) const {
    static const std::vector<InputEvent> none;
    const auto it = frames.find(frame);
    return it == frames.end() ? none : it->second;
}

void address_answers(std::vector<InputEvent>& events, int open_dialog) {
    for (InputEvent& e : events)
        if (e.type == InputEvent::Type::dialog && e.answer.request == 0) e.answer.request = open_dialog;
}

bool parse_script(std::string_view text, Script& out, std::string& error) {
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
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](std::string_view problem) {
            error = "line " + std::to_string(line_no) + ": " + std::string(problem);
            return false;
        };
        const auto w = split_words(line, 6);
        if (w.empty() || w[0].front() == '#') continue;
        if (w[0] == "seed") {
            std::uint64_t seed = 0;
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
            if (w.size() != 3) return fail("expected 'key enter|backspace|escape'");
            if (w[2] == "enter") e.key = Key::enter;
            else if (w[2] == "backspace") e.key = Key::backspace;
            else if (w[2] == "escape") e.key = Key::escape;
            else return fail("unknown key '" + std::string(w[2]) + "'");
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
        out.frames[frame].push_back(std::move(e));
    }
    return true;
}

bool load_script(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script file '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (parse_script(text.str(), out, error)) return true;
    error = path + ": " + error;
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
            return f + "key " + (e.key == Key::enter ? "enter" : e.key == Key::backspace ? "backspace" : "escape");
        case T::dialog: return f + (e.answer.ok ? "dialog ok " + e.answer.text : "dialog cancel");
        case T::lose_surfaces: return f + "lose-surfaces";
        case T::focus_lost: return f + "focus lost";
        case T::focus_gained: return f + "focus gained";
        case T::minimized: return f + "focus lost";
        case T::restored: return f + "focus gained";
    }
    return f;
}

}  // namespace plk
