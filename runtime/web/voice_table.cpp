/*
 * Keeps the current plays and decides which may start. start appends a voice and finished removes
 * it, so callers must report each ended play or its place stays taken; gains are multiplied only
 * when asked for.
 */
#include "runtime/web/voice_table.hpp"

#include <algorithm>

namespace plk {

VoiceTable::Start VoiceTable::start(Sound sound, int priority, bool loop) {
    Start s;
    if (limit_ == 0) return s;
    if (voices_.size() >= limit_) {
        use_.clear();
        for (const Voice& v : voices_) use_.push_back({true, v.priority});
        // use_ lists the voices in the order of voices_, so the index chosen serves both; a
        // negative one refuses the new play and leaves the voices unchanged.
        const int given = choose_voice(use_, priority);
        if (given < 0) return s;
        s.evicted = voices_[static_cast<std::size_t>(given)].handle;
        voices_.erase(voices_.begin() + given);
    }
    Voice v;
    v.handle = next_++;
    v.sound = sound;
    v.priority = priority;
    v.loop = loop;
    voices_.push_back(v);
    s.handle = v.handle;
    return s;
}

void VoiceTable::finished(PlayHandle h) {
    std::erase_if(voices_, [h](const Voice& v) { return v.handle == h; });
}

void VoiceTable::set_sound_gain(Sound s, double gain) {
    sound_gain_.set(s, std::max(gain, 0.0));
}

void VoiceTable::set_play_gain(PlayHandle h, double gain) {
    if (Voice* v = find_mutable(h)) v->play_gain = std::max(gain, 0.0);
}

double VoiceTable::gain_of(const Voice& v) const { return sound_gain(v.sound) * v.play_gain; }

const Voice* VoiceTable::find(PlayHandle h) const {
    const auto it = std::find_if(voices_.begin(), voices_.end(), [h](const Voice& v) { return v.handle == h; });
    return it == voices_.end() ? nullptr : &*it;
}

Voice* VoiceTable::find_mutable(PlayHandle h) { return const_cast<Voice*>(find(h)); }

// Returns a copy of the handles, so the caller can finish each play while going through them.
std::vector<PlayHandle> VoiceTable::plays_of(Sound s) const {
    std::vector<PlayHandle> out;
    for (const Voice& v : voices_)
        if (v.sound == s) out.push_back(v.handle);
    return out;
}

}  // namespace plk
