/*
 * Moves whole files in binary mode, so bytes pass unchanged, and writes text to standard error. A
 * failed open, read or write comes back as an empty optional or false.
 */
#include "runtime/file_text.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace plk {
namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

File open(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    // Mode strings are plain ASCII, so widening them character by character is enough.
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return File(_wfopen(path.c_str(), wide_mode.c_str()));
#else
    return File(std::fopen(path.c_str(), mode));
#endif
}

}  // namespace

std::optional<std::string> read_file_text(const std::filesystem::path& path, std::size_t limit) {
    const File f = open(path, "rb");
    if (!f) return std::nullopt;
    std::string text;
    char chunk[16384];
    while (text.size() < limit) {
        // With a limit of 20000, the reads ask for 16384 and then 3616 bytes.
        const std::size_t want = std::min(sizeof chunk, limit - text.size());
        const std::size_t got = std::fread(chunk, 1, want, f.get());
        text.append(chunk, got);
        if (got < want) break;
    }
    // A short read means end of file or an error; only ferror tells them apart.
    if (std::ferror(f.get())) return std::nullopt;
    return text;
}

bool write_file_text(const std::filesystem::path& path, std::string_view text) {
    File f = open(path, "wb");
    if (!f) return false;
    const bool whole = std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
    // Closing flushes buffered bytes, so a full disk may show only here. It comes first in the
    // condition so that a short write still closes the file, and release() prevents a second
    // close.
    return std::fclose(f.release()) == 0 && whole;
}

void say_on_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace plk
