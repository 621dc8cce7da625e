#pragma once
// Scratch directories, whole-file reads and writes, and a settings file read back key by key,
// for the suites that look at what the game leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/settings_store.hpp"
#include "runtime/temp_dir.hpp"

namespace plk::test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every line of a settings file as "section/key" -> decoded value; a line that is neither a
// header nor a decodable key shows up as a "bad line".
inline std::map<std::string, std::string> file_keys(const fs::path& p) {
    std::map<std::string, std::string> out;
    const std::string text = slurp(p);
    std::string section;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        std::string value;
        if (eq != std::string::npos && decode_value(line.substr(eq + 1), value))
            out[section + "/" + line.substr(0, eq)] = value;
        else
            out["bad line/" + line] = "";
    }
    return out;
}

// A fresh directory in the test run's temporary area, removed with all it holds; its path is
// empty when none could be made.
class ScratchDir {
public:
    ScratchDir() : path_(make_unique_dir(fs::path(::testing::TempDir()), "plk-test")) {}
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A test over one save directory and the settings file in it. Members of a derived fixture
// (a running game, say) are gone before the directory is removed.
class SaveDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.empty()) << "no temporary directory could be made"; }
    // Empties the save directory, for a case that starts again from nothing.
    void clear_dir() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    }

    const ScratchDir scratch;
    const fs::path dir = scratch.path();
    const fs::path file = dir / "Plinkora.ini";
};

}  // namespace plk::test
