#pragma once
// Whole files read and written through the C library, not the C++ streams: a build that uses
// no stream (the web's) is spared their locale machinery, a large part of its download.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace plk {

// The file's first `limit` bytes (all of it by default); nothing when it cannot be opened or a
// read fails.
std::optional<std::string> read_file_text(const std::filesystem::path& path,
                                          std::size_t limit = std::numeric_limits<std::size_t>::max());

// Replaces the file with `text`; false when it cannot be written whole.
bool write_file_text(const std::filesystem::path& path, std::string_view text);

// One line of text on the standard error, flushed.
void say_on_stderr(std::string_view text);

}  // namespace plk
