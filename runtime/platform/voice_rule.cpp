/*
 * Picks the voice in a single pass that ends at the first free one; the strict less-than keeps the
 * earliest among equal lowest priorities, and empty input gives -1.
 */
#include "runtime/platform/voice_rule.hpp"

namespace plk {

int choose_voice(std::span<const VoiceUse> voices, int priority) {
    int lowest = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        const VoiceUse& v = voices[static_cast<std::size_t>(i)];
        if (!v.sounding) return i;
        if (lowest < 0 || v.priority < voices[static_cast<std::size_t>(lowest)].priority) lowest = i;
    }
    if (lowest < 0 || voices[static_cast<std::size_t>(lowest)].priority >= priority) return -1;
    return lowest;
}

}  // namespace plk
