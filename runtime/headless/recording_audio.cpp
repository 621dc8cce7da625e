/*
 * Models playback as a map of sounding loops plus a gain for each sound, and logs every call even
 * when it changes nothing.
 */
#include "runtime/headless/recording_audio.hpp"

#include <string>

#include "runtime/platform/json.hpp"

namespace plk {

std::string RecordingAudio::name(Sound s) const {
    return sound_name_ ? std::string(sound_name_(s)) : std::to_string(static_cast<int>(s));
}

PlayHandle RecordingAudio::play(Sound s, int priority, bool loop) {
    // One-shots use up handles too, so handle 3 belongs to the third play call and a logged
    // play_gain can be matched to it.
    const PlayHandle h = next_++;
    // A one-shot play has no length here; only loops keep sounding.
    if (loop) plays_[h] = {s, priority, loop};
    log("{\"op\":\"play\",\"sound\":" + json::quote(name(s)) + ",\"priority\":" +
        std::to_string(priority) + ",\"loop\":" + (loop ? "true" : "false") + "}");
    return h;
}

void RecordingAudio::set_sound_gain(Sound s, double gain) {
    gains_.set(s, gain);
    log("{\"op\":\"sound_gain\",\"sound\":" + json::quote(name(s)) + ",\"gain\":" +
        json::number(gain) + "}");
}

void RecordingAudio::set_play_gain(PlayHandle h, double gain) {
    const auto it = plays_.find(h);
    // The handle of a one-shot or stopped play is not in the map, so its gain is dropped.
    if (it != plays_.end()) it->second.gain = gain;
    log("{\"op\":\"play_gain\",\"play\":" + std::to_string(h) + ",\"gain\":" + json::number(gain) + "}");
}

void RecordingAudio::stop_sound(Sound s) {
    // Ends every loop of the sound but leaves its sound gain in place.
    std::erase_if(plays_, [s](const auto& p) { return p.second.sound == s; });
    log("{\"op\":\"stop\",\"sound\":" + json::quote(name(s)) + "}");
}

void RecordingAudio::stop_all() {
    plays_.clear();
    log("{\"op\":\"stop_all\"}");
}

// stop_all() has already erased the loops, so none comes back here.
void RecordingAudio::resume_all() { log("{\"op\":\"resume_all\"}"); }

bool RecordingAudio::playing(Sound s) const {
    for (const auto& [h, p] : plays_)
        if (p.sound == s) return true;
    return false;
}

}  // namespace plk
