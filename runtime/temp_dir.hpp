#pragma once
// A fresh directory of one's own under a base directory, made portably: the name is random and
// the directory is made only if nothing has that name yet, so no one else's file is reused.
#include <filesystem>
#include <string_view>

namespace plk {

// BASE/PREFIX-xxxxxxxxxxxx; empty when none could be made.
std::filesystem::path make_unique_dir(const std::filesystem::path& base, std::string_view prefix);

}  // namespace plk
