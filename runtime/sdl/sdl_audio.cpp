/*
 * Plays the game's sounds through SDL_mixer channels while doing the final mix itself. A worker
 * thread makes the samples slot by slot, and the calling thread wraps each finished slot in a
 * chunk and starts it on a channel. On the audio side capture() moves each channel's samples into
 * the bus and leaves silence behind, then post_mix() writes the bus to the output. Loops asked for
 * too early wait in waiting_ until update() finds their samples ready. Without an audio device the
 * calls do nothing audible, but play() still gives out handles.
 */
#include "runtime/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/platform/voice_rule.hpp"

namespace plk {
namespace {

std::size_t index_of(Sound s) { return static_cast<std::size_t>(s); }

// A channel effect that writes the tune over the channel's silent loop.
void stream_music(int, void* stream, int bytes, void* music) {
    // A frame is two 16-bit samples, 4 bytes, so 4096 bytes ask for 1024 frames.
    static_cast<SoundStream*>(music)->render(static_cast<std::int16_t*>(stream), bytes / 4);
}

}  // namespace

SdlAudio::SdlAudio(const SoundSource& sounds, bool make_now) : sounds_(sounds) {
    slots_.resize(static_cast<std::size_t>(sounds.count()));
    for (auto& s : slots_) s = std::make_unique<Slot>();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // No format changes allowed: SDL converts, so our 44.1 kHz stereo int16 chunks always match.
    if (Mix_OpenAudioDevice(synth::sample_rate, AUDIO_S16SYS, 2, buffer_frames, nullptr, 0) != 0) return;
    open_ = true;
    Mix_AllocateChannels(channels);
    Mix_SetPostMix(post_mix, this);
    if (make_now) start_making();
}

void SdlAudio::start_making() {
    if (!open_ || making_started_) return;
    making_started_ = true;
    worker_ = std::thread([this] {
        for (Sound s : sounds_.making_order()) {
            // Checked between sounds, and also passed to stream_scale(), because the destructor
            // has to wait for this thread.
            if (quit_.load(std::memory_order_relaxed)) return;
            Slot& slot = *slots_[index_of(s)];
            if (sounds_.made_as_it_plays(s)) {
                slot.music_scale = sounds_.stream_scale(s, &quit_);
                if (slot.music_scale <= 0) return;
                // One buffer of stereo silence: the channel needs something to loop while
                // stream_music writes the real sound over it.
                slot.pcm.samples.assign(static_cast<std::size_t>(buffer_frames) * 2, 0);
            } else {
                slot.pcm = sounds_.synthesize(s);
            }
            // Set last. The release pairs with the acquire in chunk(), so whoever sees ready also
            // sees the finished samples and scale.
            slot.ready.store(true, std::memory_order_release);
        }
    });
}

SdlAudio::~SdlAudio() {
    quit_ = true;
    // The worker writes into the slots, so it must be gone before they are.
    if (worker_.joinable()) worker_.join();
    if (!open_) return;
    // Channels stop and the hook is removed before the chunks are freed, since the mixer reads the
    // chunks and the hook uses this object.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& s : slots_) {
        if (s->chunk) Mix_FreeChunk(s->chunk);  // the samples are ours and freed with the slot
    }
    Mix_CloseAudio();
}

void SdlAudio::wait_until_ready() {
    start_making();
    if (worker_.joinable()) worker_.join();
}

bool SdlAudio::sounding(PlayHandle handle) const {
    // A loop still waiting for its samples counts as sounding, though volume_of() reports -1 for
    // it.
    for (const Voice& w : waiting_)
        if (w.handle == handle) return true;
    return volume_of(handle) >= 0;
}

int SdlAudio::volume_of(PlayHandle handle) const {
    // A volume of -1 makes Mix_Volume read the setting without changing it.
    if (!open_) return -1;
    for (int ch = 0; ch < channels; ++ch)
        if (voices_[static_cast<std::size_t>(ch)].handle == handle && Mix_Playing(ch)) return Mix_Volume(ch, -1);
    return -1;
}

Mix_Chunk* SdlAudio::chunk(Sound s) {
    Slot& slot = *slots_[index_of(s)];
    if (slot.chunk) return slot.chunk;
    // Null means not ready yet, or no samples at all; callers must check for it.
    if (!slot.ready.load(std::memory_order_acquire) || slot.pcm.samples.empty()) return nullptr;
    const auto bytes = static_cast<Uint32>(slot.pcm.samples.size() * sizeof(std::int16_t));
    // The chunk borrows the samples instead of copying them, so they must stay in place while it
    // exists.
    slot.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(slot.pcm.samples.data()), bytes);
    return slot.chunk;
}

int SdlAudio::free_channel(int priority) {
    std::array<VoiceUse, channels> use{};
    for (int ch = 0; ch < channels; ++ch)
        use[static_cast<std::size_t>(ch)] = {Mix_Playing(ch) != 0, voices_[static_cast<std::size_t>(ch)].priority};
    const int ch = choose_voice(use, priority);
    // The chosen channel may still be playing another sound, which gives way here. A negative
    // result means no channel is to be had.
    if (ch >= 0 && use[static_cast<std::size_t>(ch)].sounding) Mix_HaltChannel(ch);
    return ch;
}

// Halting a channel drops its effects, so every play registers this anew, before it starts.
bool SdlAudio::take_into_bus(int channel) { return Mix_RegisterEffect(channel, capture, nullptr, this) != 0; }

void SdlAudio::capture(int channel, void* stream, int bytes, void* self) {
    auto& a = *static_cast<SdlAudio*>(self);
    // SDL_mixer may hand over one buffer in pieces when a chunk loops. For pieces of 1000 and 24
    // frames, the second is added to the bus at offset 1000.
    int& offset = a.offset_[static_cast<std::size_t>(channel)];
    const int frames = bytes / 4;
    a.bus_.add(offset, static_cast<const std::int16_t*>(stream), frames,
               a.channel_gain_[static_cast<std::size_t>(channel)].load(std::memory_order_relaxed));
    offset += frames;
    // The bus now has these samples; left here they would also go through SDL_mixer's own mix.
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

void SdlAudio::post_mix(void* self, Uint8* stream, int bytes) {
    auto& a = *static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = bytes / 4;
    a.bus_.finish(out, frames);
    // The next buffer starts at frame 0 on every channel.
    a.offset_.fill(0);
    // Muting comes before the tap, so the tap receives what is actually sent out.
    if (a.muted_.load(std::memory_order_relaxed)) std::memset(stream, 0, static_cast<std::size_t>(bytes));
    if (Tap tap = a.tap_.load()) tap(a.tap_user_.load(), out, frames);
}

void SdlAudio::set_output_tap(Tap tap, void* user) {
    // The user pointer is stored first: a callback that already sees the new tap then sees its
    // pointer too.
    tap_user_ = user;
    tap_ = tap;
}

void SdlAudio::apply_volume(int channel) {
    const Voice& v = voices_[static_cast<std::size_t>(channel)];
    const double gain = mixing::voice_gain(slots_[index_of(v.sound)]->gain, v.gain);
    channel_gain_[static_cast<std::size_t>(channel)].store(static_cast<float>(gain), std::memory_order_relaxed);
    // The bus uses the float stored above. This copy, rounded to SDL_mixer's 128 steps (0.3
    // becomes 38), is what volume_of() reads back.
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

void SdlAudio::start(PlayHandle handle, Sound sound, int priority, bool loop, double gain) {
    Mix_Chunk* c = chunk(sound);
    if (!c) return;
    const int ch = free_channel(priority);
    if (ch < 0) return;
    // The voice comes first because apply_volume() reads it, and the gain must be set before the
    // first samples reach capture().
    voices_[static_cast<std::size_t>(ch)] = {handle, sound, priority, gain};
    apply_volume(ch);
    if (sounds_.made_as_it_plays(sound)) {
        // The channel is silent here, so no effect is using its stream. SDL_mixer drops the
        // effect itself when the channel stops. A single play lasts one pass of the tune.
        auto& stream = streams_[static_cast<std::size_t>(ch)];
        if (stream)
            stream->restart();
        else
            stream = sounds_.open_stream(sound, slots_[index_of(sound)]->music_scale);
        // Effects run in the order they were registered, so the tune has to be written before
        // capture() takes it.
        if (Mix_RegisterEffect(ch, stream_music, nullptr, stream.get()) == 0 || !take_into_bus(ch)) {
            Mix_UnregisterAllEffects(ch);
            return;
        }
        // The silent chunk loops endlessly, so a single play is ended by time: 441000 frames at
        // 44.1 kHz give 10000 ms. A limit of -1 means none.
        if (Mix_PlayChannelTimed(ch, c, -1, loop ? -1 : sounds_.stream_frames(sound) * 1000 / synth::sample_rate) < 0)
            Mix_UnregisterAllEffects(ch);  // or the channel's next sound would come out as the tune
        return;
    }
    if (take_into_bus(ch) && Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) Mix_UnregisterAllEffects(ch);
}

PlayHandle SdlAudio::play(Sound sound, int priority, bool loop) {
    const PlayHandle handle = next_handle_++;
    if (!open_) return handle;
    if (!chunk(sound)) {
        // Only loops wait for their samples; a single play that is not ready is dropped.
        if (loop) waiting_.push_back({handle, sound, priority, 1});
        return handle;
    }
    start(handle, sound, priority, loop, 1);
    return handle;
}

void SdlAudio::update() {
    if (!open_ || waiting_.empty()) return;
    std::erase_if(waiting_, [&](const Voice& w) {
        if (!chunk(w.sound)) return false;
        // The entry leaves the list even if start() finds no channel, so a loop gets one try.
        start(w.handle, w.sound, w.priority, true, w.gain);
        return true;
    });
}

void SdlAudio::set_sound_gain(Sound sound, double gain) {
    // Kept even without a device, and used by later plays; channels already playing the sound are
    // updated below.
    slots_[index_of(sound)]->gain = gain;
    if (!open_) return;
    for (int ch = 0; ch < channels; ++ch)
        if (voices_[static_cast<std::size_t>(ch)].sound == sound && Mix_Playing(ch)) apply_volume(ch);
}

void SdlAudio::set_play_gain(PlayHandle handle, double gain) {
    if (!open_) return;
    // A waiting loop takes its new gain along when update() starts it.
    for (Voice& w : waiting_)
        if (w.handle == handle) w.gain = gain;
    for (int ch = 0; ch < channels; ++ch) {
        Voice& v = voices_[static_cast<std::size_t>(ch)];
        if (v.handle == handle && Mix_Playing(ch)) {
            v.gain = gain;
            apply_volume(ch);
        }
    }
}

void SdlAudio::stop_sound(Sound sound) {
    // A loop left waiting would otherwise start at a later update(), after it was stopped.
    std::erase_if(waiting_, [&](const Voice& w) { return w.sound == sound; });
    if (!open_) return;
    for (int ch = 0; ch < channels; ++ch)
        if (voices_[static_cast<std::size_t>(ch)].sound == sound && Mix_Playing(ch)) Mix_HaltChannel(ch);
}

void SdlAudio::stop_all() {
    waiting_.clear();
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudio::resume_all() {
    if (open_) Mix_Resume(-1);
}

void SdlAudio::set_platform_muted(bool muted) {
    // At the bus, so the game's own per-channel volumes are left as they are.
    muted_ = muted;
}

}  // namespace plk
