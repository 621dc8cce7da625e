/*
 * Turns characters into frame numbers of a bitmap font's image strip.
 */
#include "runtime/font.hpp"


namespace plk {

int BitmapFont::frame_of(char c) const {
    if (!map.empty()) {
        const auto at = map.find(c);
        return at == std::string::npos ? -1 : static_cast<int>(at);
    }
    // Unsigned, so bytes above 127 stay positive; '7' counted from '0' gives 7.
    const int frame = static_cast<unsigned char>(c) - static_cast<unsigned char>(first);
    if (frame < 0 || frame >= strip_info.frames) return -1;
    return frame;
}

}  // namespace plk
