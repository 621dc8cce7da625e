/*
 * Adds or subtracts a repeating key byte modulo 256, so with the same key one mode undoes the
 * other.
 */
#include "scores/scrambler.hpp"

namespace plk {

std::string EncDecVIGE(std::string_view text, std::string_view key, int mode) {
    // With an empty key the modulo below would divide by zero.
    if (key.empty()) return std::string(text);
    std::string out(text.size(), '\0');
    for (std::size_t p = 0; p < text.size(); ++p) {
        const unsigned c = static_cast<unsigned char>(text[p]);
        const unsigned k = static_cast<unsigned char>(key[p % key.size()]);
        // Mode 0 turns byte 5 under key byte 10 into 251; mode 1 turns 251 back into 5.
        out[p] = static_cast<char>(mode == 1 ? (c + k) % 256 : (c - k + 256) % 256);
    }
    return out;
}

}  // namespace plk
