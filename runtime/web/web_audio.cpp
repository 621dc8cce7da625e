#include "runtime/web/web_audio.hpp"

#include <emscripten/emscripten.h>

#include "runtime/platform/mixing.hpp"


// The JavaScript half lives in web/plinkora.js (PLK.audio). Handles cross as doubles, exact
// up to 2^53.
EM_JS(void, plk_audio_buffer, (int sound, const std::int16_t* samples, int frames, int rate),
      { PLK.audio.buffer(sound, samples, frames, rate); });
EM_JS(int, plk_audio_start, (double handle, int sound, int loop, double gain, double pitch),
      { return PLK.audio.start(handle, sound, loop, gain, pitch) ? 1 : 0; });
EM_JS(void, plk_audio_gain, (double handle, double gain), { PLK.audio.gain(handle, gain); });
EM_JS(void, plk_audio_pitch, (double handle, double pitch), { PLK.audio.pitch(handle, pitch); });
EM_JS(void, plk_audio_stop, (double handle), { PLK.audio.stop(handle); });
EM_JS(double, plk_audio_next_ended, (), { return PLK.audio.nextEnded(); });
EM_JS(void, plk_audio_mute, (int muted), { PLK.audio.mute(muted != 0); });
EM_JS(void, plk_audio_level, (double level), { PLK.audio.setLevel(level); });

namespace plk {

WebAudio::WebAudio(const SoundSource& sounds) {
    plk_audio_level(mixing::headroom);
    for (int s = 0; s < sounds.count(); ++s) {
        const synth::Pcm pcm = sounds.synthesize(static_cast<Sound>(s));
        plk_audio_buffer(s, pcm.samples.data(), pcm.frames(), synth::sample_rate);
    }
}

PlayHandle WebAudio::play(Sound sound, int priority, bool loop) {
    const VoiceTable::Start s = table_.start(sound, priority, loop);
    if (s.evicted != no_play) plk_audio_stop(static_cast<double>(s.evicted));
    if (s.handle == no_play) return no_play;
    const Voice& v = *table_.find(s.handle);
    if (!plk_audio_start(static_cast<double>(s.handle), static_cast<int>(sound), loop ? 1 : 0,
                         table_.gain_of(v), v.pitch)) {
        // Not audible now (audio still locked or suspended): nothing sounds, but the game
        // keeps its handle, which later calls simply find ended.
        table_.finished(s.handle);
    }
    return s.handle;
}

void WebAudio::set_sound_gain(Sound sound, double gain) {
    table_.set_sound_gain(sound, gain);
    for (const Voice& v : table_.voices())
        if (v.sound == sound) plk_audio_gain(static_cast<double>(v.handle), table_.gain_of(v));
}

void WebAudio::set_play_gain(PlayHandle h, double gain) {
    table_.set_play_gain(h, gain);
    if (const Voice* v = table_.find(h)) plk_audio_gain(static_cast<double>(h), table_.gain_of(*v));
}

void WebAudio::set_play_pitch(PlayHandle h, double pitch) {
    table_.set_play_pitch(h, pitch);
    if (const Voice* v = table_.find(h)) plk_audio_pitch(static_cast<double>(h), v->pitch);
}

void WebAudio::stop(PlayHandle h) {
    plk_audio_stop(static_cast<double>(h));
    table_.finished(h);
}

void WebAudio::stop_sound(Sound sound) {
    for (PlayHandle h : table_.plays_of(sound)) stop(h);
}

void WebAudio::stop_all() {
    while (!table_.voices().empty()) stop(table_.voices().front().handle);
}

void WebAudio::set_platform_muted(bool muted) { plk_audio_mute(muted ? 1 : 0); }

void WebAudio::collect_ended() {
    for (double h = plk_audio_next_ended(); h >= 0; h = plk_audio_next_ended())
        table_.finished(static_cast<PlayHandle>(h));
}

}  // namespace plk
