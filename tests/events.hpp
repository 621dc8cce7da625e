#pragma once
// The platform events of a frame (the trace's "events") read back as data: an op and its
// fields, so that tests ask for an event by its op and field values instead of matching parts
// of its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plk {

struct Event {
    std::string op;
    // Strings without their quotes and escapes; numbers and booleans as written.
    std::map<std::string, std::string> fields;
};

using FieldValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;

namespace event_reading {

// A JSON string at `at` (its opening quote), unescaped; `at` ends past the closing quote.
inline std::string read_string(std::string_view s, std::size_t& at) {
    std::string out;
    for (++at; at < s.size() && s[at] != '"'; ++at) {
        if (s[at] != '\\' || at + 1 >= s.size()) {
            out += s[at];
            continue;
        }
        const char c = s[++at];
        if (c == 'n') out += '\n';
        else if (c == 't') out += '\t';
        else if (c == 'r') out += '\r';
        else if (c == 'u' && at + 4 < s.size()) {  // only control characters are written so
            out += static_cast<char>(std::stoi(std::string(s.substr(at + 1, 4)), nullptr, 16));
            at += 4;
        } else out += c;
    }
    ++at;
    return out;
}

}  // namespace event_reading

// One event object of the log: flat, its values strings, numbers or booleans.
inline Event parse_event(std::string_view s) {
    using event_reading::read_string;
    Event e;
    std::size_t at = s.find('{') + 1;
    while (at < s.size()) {
        at = s.find('"', at);
        if (at == std::string_view::npos) break;
        const std::string key = read_string(s, at);
        at = s.find(':', at) + 1;
        std::string value;
        if (s[at] == '"') {
            value = read_string(s, at);
        } else {
            const std::size_t end = s.find_first_of(",}", at);
            value = std::string(s.substr(at, end - at));
            at = end;
        }
        if (key == "op") e.op = value;
        else e.fields[key] = value;
        at = s.find_first_of(",}", at);
        if (at == std::string_view::npos || s[at] == '}') break;
        ++at;
    }
    return e;
}

inline std::vector<Event> parse_events(const std::vector<std::string>& log) {
    std::vector<Event> out;
    for (const std::string& s : log) out.push_back(parse_event(s));
    return out;
}

// Whether the event is `op` with every listed field at the listed value.
inline bool matches(const Event& e, std::string_view op, FieldValues fields) {
    if (e.op != op) return false;
    return std::all_of(fields.begin(), fields.end(), [&](const auto& f) {
        const auto it = e.fields.find(std::string(f.first));
        return it != e.fields.end() && it->second == f.second;
    });
}

inline int count_events(const std::vector<std::string>& log, std::string_view op, FieldValues fields = {}) {
    const std::vector<Event> events = parse_events(log);
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const Event& e) { return matches(e, op, fields); }));
}

}  // namespace plk
