/*
 * Reads scene descriptions and the scene order line by line. Text is cut into lines and each line
 * into words; the first word, together with the word count, picks what the rest means, and kinds
 * and images go through the caller's lookups. The pieces are views into the given text, and only
 * what lands in the results is copied.
 */
#include "runtime/scene.hpp"

#include <charconv>

namespace plk {
namespace {

// A carriage return counts as a blank, so files with CRLF line ends read the same.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Trailing characters fail: 60.5 is no speed, as reading an int stops at the point.
template <class T>
bool number(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // start may equal the size: text ending in a line break yields one last empty line, which both
    // callers skip.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace

bool parse_scene(std::string_view text, const SceneNames& names, SceneDesc& out, std::string& error) {
    out = SceneDesc{};
    int line_no = 0;
    for (std::string_view line : lines(text)) {
        ++line_no;
        const auto w = words(line);
        if (w.empty() || w[0].front() == '#') continue;
        auto fail = [&](std::string_view what) {
            error = "line " + std::to_string(line_no) + ": " + std::string(what);
            return false;
        };
        // Lines may come in any order; a repeated one overwrites, while place adds.
        if (w[0] == "scene" && w.size() == 2) {
            out.name = std::string(w[1]);
        } else if (w[0] == "size" && w.size() == 3) {
            if (!number(w[1], out.width) || !number(w[2], out.height)) return fail("bad size");
        } else if (w[0] == "speed" && w.size() == 2) {
            if (!number(w[1], out.speed) || out.speed <= 0) return fail("bad speed");
        } else if (w[0] == "background" && w.size() == 2) {
            const auto sprite = names.sprite(w[1]);
            if (!sprite) return fail("unknown image " + std::string(w[1]));
            out.background = *sprite;
        } else if (w[0] == "place" && w.size() == 4) {
            const auto kind = names.kind(w[1]);
            if (!kind) return fail("unknown kind " + std::string(w[1]));
            Placement p{*kind};
            if (!number(w[2], p.x) || !number(w[3], p.y)) return fail("bad position");
            out.placements.push_back(p);
        } else {
            // A known word with the wrong number of values ends here too, such as size 480.
            return fail("cannot read '" + std::string(line) + "'");
        }
    }
    // Only the name is required; the rest keeps its defaults. On any failure out may be left
    // part-filled.
    if (out.name.empty()) {
        error = "no scene name";
        return false;
    }
    return true;
}

std::vector<std::string> parse_scene_order(std::string_view text) {
    std::vector<std::string> out;
    for (std::string_view line : lines(text)) {
        const auto w = words(line);
        if (!w.empty() && w[0].front() != '#') out.emplace_back(w[0]);
    }
    return out;
}

}  // namespace plk
