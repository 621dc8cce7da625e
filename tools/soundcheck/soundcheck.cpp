// plinkora-soundcheck: measures every synthesised sound, and the mix that the desktop makes of
// a replay, offline. The replay runs in the simulator; the plays, gains and stops that
// reach its audio are mixed as the desktop mixes them: the same channel choice and limit, the
// same levels, plays starting at the device buffer after the frame that made them, the same
// bus and limiter.
//
//   plinkora-soundcheck [--replay FILE] [--wav FILE]
//
// Per sound: length, peak, RMS, loudness (K-weighted, the loudest 200 ms; LUFS-like), and how
// much of it a 400 Hz high-pass (a phone speaker) takes away. For the mix: the same, the
// samples at full scale, the 10 ms blocks holding one, and the limiter's deepest reduction.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sim_runner.hpp"
#include "assets/sound/level.hpp"
#include "assets/sound/music.hpp"
#include "assets/sound/synth.hpp"
#include "runtime/platform/mixing.hpp"
#include "runtime/platform/voice_rule.hpp"

namespace {

using namespace plk;
using synth::Measure;
using synth::db;
using synth::measure;
constexpr double rate = synth::sample_rate;

// The desktop's mixing of the plays that reach the audio, in device buffers.
class DeskMix {
public:
    // Everything played from memory is synthesised here once, so play() only hands out pointers.
    // Sounds made as they play keep an empty entry in pcm_ and are rendered from streams instead.
    // The stream scale is worked out once and passed to each stream that play() opens.
    DeskMix() {
        sound_gain_.fill(1);
        for (int s = 0; s < sound_count; ++s)
            if (!sounds_.made_as_it_plays(static_cast<Sound>(s))) pcm_[static_cast<std::size_t>(s)] = sounds_.synthesize(static_cast<Sound>(s));
        music_scale_ = sounds_.stream_scale(Sound::runner_2, nullptr);
    }

    // Game time has reached `frame` (at `fps`): every buffer that began before it is mixed.
    void advance_to(double audio_frame) {
        while (static_cast<double>(mixed_) < audio_frame) mix_buffer();
    }
    // Mixes on until the one-shot plays have rung out. Looping plays are left out of the test
    // because mix_buffer() never ends them, so waiting for one would never return.
    void finish() {
        while (std::any_of(ch_.begin(), ch_.end(), [](const Channel& c) { return c.playing && !c.loop; })) mix_buffer();
    }

    void play(Sound s, int priority, bool loop) {
        const PlayHandle h = next_++;
        std::array<VoiceUse, mixing::channels> use{};
        for (int i = 0; i < mixing::channels; ++i) use[static_cast<std::size_t>(i)] = {ch_[static_cast<std::size_t>(i)].playing, ch_[static_cast<std::size_t>(i)].priority};
        const int c = choose_voice(use, priority);
        if (c < 0) return;
        Channel& ch = ch_[static_cast<std::size_t>(c)];
        ch = Channel{};
        ch.playing = true, ch.handle = h, ch.sound = s, ch.priority = priority, ch.loop = loop;
        if (sounds_.made_as_it_plays(s)) {
            if (!streams_[static_cast<std::size_t>(c)]) streams_[static_cast<std::size_t>(c)] = sounds_.open_stream(s, music_scale_);
            else streams_[static_cast<std::size_t>(c)]->restart();
            ch.stream = streams_[static_cast<std::size_t>(c)].get();
        } else {
            ch.pcm = &pcm_[static_cast<std::size_t>(s)];
        }
    }
    void play_gain(PlayHandle h, double g) {
        if (Channel* c = find(h)) c->play_gain = g;
    }
    void sound_gain(Sound s, double g) { sound_gain_[static_cast<std::size_t>(s)] = g; }
    void stop(Sound s) {
        for (Channel& c : ch_)
            if (c.sound == s) c.playing = false;
    }
    void stop_all() {
        for (Channel& c : ch_) c.playing = false;
    }

    const std::vector<std::int16_t>& output() const { return out_; }
    float lowest_gain() const { return lowest_; }

private:
    // One voice. It owns neither source: pcm points into pcm_ or variants_, stream into streams_.
    // pos is in frames, each of two samples, and is used only with pcm.
    struct Channel {
        bool playing = false, loop = false;
        PlayHandle handle = no_play;
        Sound sound = Sound::runner_2;
        int priority = 0;
        double play_gain = 1;
        const synth::Pcm* pcm = nullptr;
        SoundStream* stream = nullptr;
        int pos = 0;
    };
    // The playing test matters because a finished channel keeps its old handle until the next play
    // takes it over.
    Channel* find(PlayHandle h) {
        for (Channel& c : ch_)
            if (c.playing && c.handle == h) return &c;
        return nullptr;
    }

    void mix_buffer() {
        constexpr int n = mixing::buffer_frames;
        std::array<std::int16_t, n * 2> piece{};
        for (Channel& c : ch_) {
            if (!c.playing) continue;
            const float gain = static_cast<float>(mixing::voice_gain(sound_gain_[static_cast<std::size_t>(c.sound)], c.play_gain));
            if (c.stream) {
                // A stream fills the whole buffer and is not ended here; it sounds until it is
                // stopped or its channel is given to another play.
                c.stream->render(piece.data(), n);
                bus_.add(0, piece.data(), n, gain);
                continue;
            }
            int done = 0;
            // A sound may end inside the buffer. With 100 frames left, the first pass adds 100; a
            // looping sound then goes back to 0 and fills the rest from its start, while a
            // one-shot stops and adds nothing more.
            while (done < n && c.playing) {
                const int take = std::min(n - done, c.pcm->frames() - c.pos);
                bus_.add(done, c.pcm->samples.data() + static_cast<std::ptrdiff_t>(c.pos) * 2, take, gain);
                done += take, c.pos += take;
                if (c.pos >= c.pcm->frames()) {
                    if (c.loop) c.pos = 0;
                    else c.playing = false;
                }
            }
        }
        // Taken before the resize, which may move the samples, so the tail is addressed by index.
        const std::size_t at = out_.size();
        out_.resize(at + n * 2);
        bus_.finish(out_.data() + at, n);
        lowest_ = std::min(lowest_, bus_.limiter().take_lowest_gain());
        mixed_ += n;
    }

    // The very sounds the desktop is handed.
    const SoundSource& sounds_ = game_sounds();
    std::array<synth::Pcm, sound_count> pcm_;
    std::array<double, sound_count> sound_gain_{};
    std::array<Channel, mixing::channels> ch_{};
    std::array<std::unique_ptr<SoundStream>, mixing::channels> streams_{};
    float music_scale_ = 0;
    mixing::MixBus bus_;
    std::vector<std::int16_t> out_;
    std::int64_t mixed_ = 0;
    PlayHandle next_ = 1;
    float lowest_ = 1;
};

// The value after `"key":` in one of the trace's event objects.
std::string field(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    auto at = json.find(tag);
    // A missing key gives an empty string, which reads as false for a flag but makes std::stoi and
    // its kin throw for a number.
    if (at == std::string::npos) return {};
    at += tag.size();
    // Text values run to the next quote, with no handling of escapes; numbers and flags run to the
    // next comma or closing brace. From {"op":"play","priority":2} the key priority gives 2.
    if (json[at] == '"') return json.substr(at + 1, json.find('"', at + 1) - at - 1);
    return json.substr(at, json.find_first_of(",}", at) - at);
}

void apply(DeskMix& mix, const std::string& e) {
    const std::string op = field(e, "op");
    const auto sound = [&] { return sound_named(field(e, "sound")).value_or(Sound::runner_2); };
    if (op == "play") mix.play(sound(), std::stoi(field(e, "priority")), field(e, "loop") == "true");
    else if (op == "play_gain") mix.play_gain(std::stoll(field(e, "play")), std::stod(field(e, "gain")));
    else if (op == "sound_gain") mix.sound_gain(sound(), std::stod(field(e, "gain")));
    else if (op == "stop") mix.stop(sound());
    else if (op == "stop_all") mix.stop_all();
}

void print_row(const std::string& name, const Measure& m) {
    std::printf("%-22s %8.2f %8.1f %8.1f %9.1f %9.1f\n", name.c_str(), m.seconds, m.peak_db, m.rms_db, m.loudness, m.hp_drop_db);
}

void write_wav(const std::string& path, const std::vector<std::int16_t>& s) {
    std::ofstream f(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    // The RIFF size counts what follows its own eight bytes: 36 bytes of header and the samples.
    // For 1000 samples that is 2000 bytes of data and a size of 2036. The format is 16-bit stereo
    // PCM, 4 bytes a frame, written as the numbers lie in memory, so it relies on a little-endian
    // machine.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(2);
    u32(synth::sample_rate), u32(synth::sample_rate * 4), u16(4), u16(16), f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(s.data()), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    std::string replay = PLINKORA_SOURCE_DIR "/bench/busy_replay.txt", wav;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--replay" || a == "--wav") && i + 1 < argc) (a == "--replay" ? replay : wav) = argv[++i];
        else {
            std::fprintf(stderr, "usage: plinkora-soundcheck [--replay FILE] [--wav FILE]\n");
            return 2;
        }
    }

    std::printf("%-22s %8s %8s %8s %9s %9s\n", "sound", "seconds", "peak dB", "RMS dB", "loudness", "HP400 dB");
    for (int s = 0; s < sound_count; ++s) {
        const Sound sound = static_cast<Sound>(s);
        // A sound made as it plays is measured over one whole pass at the level it plays at.
        synth::Pcm pcm;
        if (game_sounds().made_as_it_plays(sound)) {
            pcm.samples.resize(static_cast<std::size_t>(game_sounds().stream_frames(sound)) * 2);
            game_sounds().open_stream(sound, game_sounds().stream_scale(sound, nullptr))->render(pcm.samples.data(), pcm.frames());
        } else {
            pcm = game_sounds().synthesize(sound);
        }
        print_row(std::string(name_of(sound)), measure(pcm.samples));
    }

    SimConfig config;
    std::string error;
    if (!load_script(replay, config.script, error)) {
        std::fprintf(stderr, "plinkora-soundcheck: %s\n", error.c_str());
        return 1;
    }
    // Runs 600 game frames past the last scripted one: a script ending at frame 1200 gives 1800
    // steps. It must be read before config is moved into the simulation.
    const std::uint64_t frames = config.script.frames.empty() ? 0 : config.script.frames.rbegin()->first + 600;
    Simulation sim(std::move(config));
    DeskMix mix;
    // Audio frames per game frame; 48000 Hz at 60 game frames a second would give 800.
    const double per_frame = rate / sim.game().scene_speed();
    for (std::uint64_t f = 0; f < frames; ++f) {
        sim.step();
        // Mixing comes before the frame's events, so a new play starts at the first buffer not yet
        // begun. With 800 audio frames per game frame and buffers of 512, frame 1 first mixes the
        // buffers at 0 and 512, and its plays start at 1024.
        mix.advance_to(static_cast<double>(f) * per_frame);
        for (const std::string& e : sim.events()) apply(mix, e);
    }
    // Carries looping sounds to the end of the replay before finish() lets the one-shots ring out.
    mix.advance_to(static_cast<double>(frames) * per_frame);
    mix.finish();
    const Measure m = measure(mix.output());
    // With no slash in the path, npos + 1 wraps to 0 and the whole name is printed.
    print_row("mix of " + replay.substr(replay.find_last_of('/') + 1), m);
    std::printf("mix: %ld samples at full scale, %.2f%% of 10 ms blocks with one; limiter down to %.1f dB\n",
                m.clipped, 100 * m.clipped_blocks, db(mix.lowest_gain()));
    if (!wav.empty()) write_wav(wav, mix.output());
    return 0;
}
