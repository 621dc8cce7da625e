#include "runtime/web/web_audio.hpp"

#include <emscripten/emscripten.h>

#include "runtime/platform/mixing.hpp"


// The JavaScript half lives in web/plinkora.js (PLK.audio). Handles cross as doubles, exact
// up to 2^53.
EM_JS(void, plk_audio_buffer, (int sound, const std::int16_t* samples, int frames, int rate),
      { PLK.audio.buffer(sound, samples, frames, rate); });
EM_JS(int, plk_audio_start, (double handle, int sound, int loop, double gain),
      { return PLK.audio.start(handle, sound, loop, gain) ? 1 : 0; });
EM_JS(void, plk_audio_gain, (double handle, double gain), { PLK.audio.gain(handle, gain); });
EM_JS(void, plk_audio_stop, (double handle), { PLK.audio.stop(handle); });
EM_JS(double, plk_audio_next_ended, (), { return PLK.audio.nextEnded(); });
EM_JS(void, plk_audio_mute, (int muted), { PLK.audio.mute(muted != 0); });
EM_JS(int, plk_audio_stream_start, (double handle, int loop, double gain),
      { return PLK.audio.streamStart(handle, loop, gain) ? 1 : 0; });
EM_JS(int, plk_audio_stream_need, (double handle, double ahead, int rate),
      { return PLK.audio.streamNeed(handle, ahead, rate); });
EM_JS(void, plk_audio_stream_push, (double handle, const std::int16_t* samples, int frames, int rate),
      { PLK.audio.streamPush(handle, samples, frames, rate); });
EM_JS(void, plk_audio_stream_end, (double handle), { PLK.audio.streamEnd(handle); });
EM_JS(void, plk_audio_level, (double level), { PLK.audio.setLevel(level); });

namespace plk {

namespace {

// Seconds of music kept queued: enough to ride out a slow frame or two.
constexpr double music_ahead = 0.4;

}  // namespace

WebAudio::WebAudio(const SoundSource& sounds) : sounds_(sounds), made_(static_cast<std::size_t>(sounds.count()), false) {
    plk_audio_level(mixing::headroom);
    for (int s = 0; s < sounds.count(); ++s)
        if (sounds.made_as_it_plays(static_cast<Sound>(s)) && !music_) music_ = std::make_unique<MusicFeed>(sounds, static_cast<Sound>(s));
}

bool WebAudio::make(Sound sound) {
    const auto i = static_cast<std::size_t>(sound);
    if (i >= made_.size() || made_[i] || sounds_.made_as_it_plays(sound)) return false;
    made_[i] = true;
    // pcm is local, so the pointer handed to the page is good only until make() returns.
    const synth::Pcm pcm = sounds_.synthesize(sound);
    plk_audio_buffer(static_cast<int>(sound), pcm.samples.data(), pcm.frames(), synth::sample_rate);
    return true;
}

bool WebAudio::measure_music() {
    if (!music_ || music_->measured()) return false;
    music_->measure();
    return true;
}

// Synthesises at most one sound a call, so that a caller can spread the work. The search starts
// over each time, and make() answers false for sounds already made.
bool WebAudio::make_next() {
    for (Sound s : sounds_.making_order())
        if (make(s)) return true;
    for (int s = 0; s < sounds_.count(); ++s)  // any the order leaves out
        if (make(static_cast<Sound>(s))) return true;
    return false;
}

PlayHandle WebAudio::play(Sound sound, int priority, bool loop) {
    const VoiceTable::Start s = table_.start(sound, priority, loop);
    if (s.evicted != no_play) plk_audio_stop(static_cast<double>(s.evicted));
    if (s.handle == no_play) return no_play;
    const Voice& v = *table_.find(s.handle);
    if (sounds_.made_as_it_plays(sound)) {
        if (!music_) {  // the page streams one tune only
            table_.finished(s.handle);
            return s.handle;
        }
        // One tune at a time: a new play of it takes the feed over.
        if (music_play_ != no_play && music_play_ != s.handle) stop(music_play_);
        if (!plk_audio_stream_start(static_cast<double>(s.handle), loop ? 1 : 0, table_.gain_of(v))) {
            table_.finished(s.handle);  // as any play that cannot be heard now
            return s.handle;
        }
        music_->start(loop);
        music_play_ = s.handle;
        feed_music();
        return s.handle;
    }
    make(sound);  // not made yet: a play before its turn makes it now
    if (!plk_audio_start(static_cast<double>(s.handle), static_cast<int>(sound), loop ? 1 : 0,
                         table_.gain_of(v))) {
        // Not audible now (audio still locked or suspended): nothing sounds, but the game
        // keeps its handle, which later calls simply find ended.
        table_.finished(s.handle);
    }
    return s.handle;
}

void WebAudio::set_sound_gain(Sound sound, double gain) {
    // The table changes first, so that gain_of() works with the new value: a sound gain of 0.5 and
    // a play gain of 0.8 send 0.4 to the page. Later plays of the sound start with it too.
    table_.set_sound_gain(sound, gain);
    for (const Voice& v : table_.voices())
        if (v.sound == sound) plk_audio_gain(static_cast<double>(v.handle), table_.gain_of(v));
}

void WebAudio::set_play_gain(PlayHandle h, double gain) {
    table_.set_play_gain(h, gain);
    if (const Voice* v = table_.find(h)) plk_audio_gain(static_cast<double>(h), table_.gain_of(*v));
}

void WebAudio::stop(PlayHandle h) {
    // A play of the music has to let the feed go as well, or feed_music() would go on making
    // pieces for a play that is gone.
    if (h == music_play_) {
        music_->stop();
        music_play_ = no_play;
    }
    plk_audio_stop(static_cast<double>(h));
    table_.finished(h);
}

void WebAudio::stop_sound(Sound sound) {
    // plays_of() returns a list of its own, so stop() may take plays out of the table while the
    // loop runs.
    for (PlayHandle h : table_.plays_of(sound)) stop(h);
}

// Takes the front voice afresh each time round; the loop ends only because stop() removes that
// voice from the table.
void WebAudio::stop_all() {
    while (!table_.voices().empty()) stop(table_.voices().front().handle);
}

void WebAudio::set_platform_muted(bool muted) { plk_audio_mute(muted ? 1 : 0); }

void WebAudio::feed_music() {
    if (music_play_ == no_play || music_->waiting()) return;
    const double h = static_cast<double>(music_play_);
    // need counts frames. A piece may be shorter than asked, so the loop goes on until the need is
    // met: for 1000 frames, pieces of 600 and 400 make two pushes.
    for (int need = plk_audio_stream_need(h, music_ahead, synth::sample_rate); need > 0;) {
        const std::span<const std::int16_t> piece = music_->next(need);
        if (piece.empty()) {
            // A single pass all made: it ends when its last piece has sounded.
            plk_audio_stream_end(h);
            return;
        }
        // Each frame is two samples, one for each channel, so 1200 samples are 600 frames.
        const int frames = static_cast<int>(piece.size() / 2);
        plk_audio_stream_push(h, piece.data(), frames, synth::sample_rate);
        need -= frames;
    }
}

void WebAudio::update() {
    for (double h = plk_audio_next_ended(); h >= 0; h = plk_audio_next_ended()) {
        const auto handle = static_cast<PlayHandle>(h);
        if (handle == music_play_) {
            music_->stop();
            music_play_ = no_play;
        }
        table_.finished(handle);
    }
    if (music_) music_->measure();
    feed_music();
}

}  // namespace plk
