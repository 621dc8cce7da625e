#pragma once
// An audio device with no sound: keeps the sound model's state and logs every call.
#include <array>
#include <map>

#include "runtime/audio.hpp"
#include "runtime/headless/event_log.hpp"

namespace plk {

class RecordingAudio : public Audio {
public:
    explicit RecordingAudio(EventLog* log = nullptr) : log_(log) { gains_.fill(1); }

    PlayHandle play(Sound, int priority, bool loop) override;
    void set_sound_gain(Sound, double gain) override;
    void set_play_gain(PlayHandle, double gain) override;
    void set_play_pitch(PlayHandle, double pitch) override;
    void stop_sound(Sound) override;
    void stop_all() override;
    void resume_all() override;

    struct PlayState {
        Sound sound;
        int priority;
        bool loop;
        double gain = 1, pitch = 1;
    };
    double sound_gain(Sound s) const { return gains_[static_cast<std::size_t>(s)]; }
    bool playing(Sound) const;
    const std::map<PlayHandle, PlayState>& plays() const { return plays_; }

private:
    void log(std::string json) {
        if (log_) log_->add(std::move(json));
    }
    EventLog* log_;
    std::array<double, sound_count> gains_{};
    std::map<PlayHandle, PlayState> plays_;
    PlayHandle next_ = 1;
};

}  // namespace plk
