#pragma once
// The scrambler of the stored copies: each byte shifted by the matching byte of a repeated key.
#include <string>
#include <string_view>

namespace plk {

// Mode 1 scrambles, mode 0 unscrambles; the result has as many bytes as `text`. A name is its
// UTF-8 bytes, so every name, whatever its characters, comes back exactly.
std::string EncDecVIGE(std::string_view text, std::string_view key, int mode);

}  // namespace plk
