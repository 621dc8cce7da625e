// libFuzzer target for the settings-file reader and writer.
//
// Input, length-delimited: two bytes (little-endian) giving the length of the file's bytes, the
// file's bytes, then writes, each one byte choosing a (section, key) of the game's file, one
// byte of length and that many bytes of value.
//
// Property: whatever the file holds, reading it, writing every key read back with the value read
// (plus the writes of the input), closing and reading again gives exactly those keys and values;
// and writing the same values once more gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "runtime/settings_store.hpp"

namespace {

namespace fs = std::filesystem;
using Name = std::pair<std::string, std::string>;  // section, key

fs::path work_file;

[[noreturn]] void fail(const char* what, const Name& n = {}) {
    std::fprintf(stderr, "settings property broken: %s [%s] %s\n", what, n.first.c_str(), n.second.c_str());
    std::abort();
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names the game's own file uses, so that writes and reads meet.
const std::vector<Name>& game_names() {
    static const std::vector<Name> names = [] {
        std::vector<Name> out = {{"check", "init"}, {"check", "date"}};
        for (const char* stem : {"name0", "name1", "score0", "score1"})
            for (char r = '0'; r <= '9'; ++r) out.push_back({"hscore", std::string(stem) + r});
        out.push_back({"other", "name00"});
        return out;
    }();
    return names;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Every (section, key) the text could hold, a superset of what the reader keeps: each key line
// paired with the header above it.
void candidate_names(std::string_view text, std::set<Name>& names) {
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with("\xEF\xBB\xBF")) line = trim(line.substr(3));
        if (line.starts_with('[') && line.ends_with(']') && line.size() >= 2) {
            section = std::string(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos) names.insert({section, std::string(trim(line.substr(0, eq)))});
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string templ = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                        "/plk-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    work_file = fs::path(templ) / "Plinkora.ini";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.size() < 2) return 0;
    const std::size_t body_size =
        std::min<std::size_t>(in.size() - 2, static_cast<unsigned char>(in[0]) | static_cast<unsigned char>(in[1]) << 8);
    const std::string_view body = in.substr(2, body_size);
    in.remove_prefix(2 + body_size);

    std::error_code ec;
    fs::remove(work_file.string() + ".tmp", ec);
    spit(work_file, body);

    std::set<Name> names(game_names().begin(), game_names().end());
    candidate_names(body, names);

    plk::SettingsFile first(work_file);
    std::map<Name, std::string> expected;
    for (const Name& n : names) {
        if (!first.has(n.first, n.second)) continue;
        expected[n] = first.read_string(n.first, n.second, "");
        (void)first.read_real(n.first, n.second, -1);
    }
    for (const auto& [n, v] : expected) first.write_string(n.first, n.second, v);
    // The input's own writes, over whatever the file held.
    while (in.size() >= 2) {
        const Name& n = game_names()[static_cast<unsigned char>(in[0]) % game_names().size()];
        const std::size_t len = std::min<std::size_t>(static_cast<unsigned char>(in[1]), in.size() - 2);
        const std::string value(in.substr(2, len));
        in.remove_prefix(2 + len);
        first.write_string(n.first, n.second, value);
        expected[n] = value;
    }
    if (!first.close()) fail("close failed");
    const std::string written = slurp(work_file);

    const plk::SettingsFile second(work_file);
    for (const Name& n : names) {
        const auto e = expected.find(n);
        if (second.has(n.first, n.second) != (e != expected.end())) fail("a key appeared or vanished", n);
        if (e != expected.end() && second.read_string(n.first, n.second, "\x01") != e->second)
            fail("a value changed", n);
    }

    // The written form is the one form of these values.
    if (!expected.empty()) {
        plk::SettingsFile third(work_file);
        for (const auto& [n, v] : expected) third.write_string(n.first, n.second, v);
        if (!third.close()) fail("second close failed");
        if (slurp(work_file) != written) fail("rewriting the same values changed the bytes");
    }
    return 0;
}
