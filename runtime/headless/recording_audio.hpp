#pragma once
// An audio device with no sound: keeps the sound model's state and logs every call.
#include <map>
#include <string>
#include <string_view>

#include "runtime/audio.hpp"
#include "runtime/headless/event_log.hpp"

namespace plk {

class RecordingAudio : public Audio {
public:
    // Logs to `log`, naming the sounds by `sound_name` (by number without it).
    explicit RecordingAudio(EventLog* log = nullptr, std::string_view (*sound_name)(Sound) = nullptr)
        : log_(log), sound_name_(sound_name) {}

    PlayHandle play(Sound, int priority, bool loop) override;
    void set_sound_gain(Sound, double gain) override;
    void set_play_gain(PlayHandle, double gain) override;
    void stop_sound(Sound) override;
    void stop_all() override;
    void resume_all() override;

    struct PlayState {
        Sound sound;
        int priority;
        bool loop;
        double gain = 1;
    };
    double sound_gain(Sound s) const { return gains_.of(s); }
    bool playing(Sound) const;
    const std::map<PlayHandle, PlayState>& plays() const { return plays_; }

private:
    void log(std::string json) {
        if (log_) log_->add(std::move(json));
    }
    std::string name(Sound) const;
    EventLog* log_;
    std::string_view (*sound_name_)(Sound);
    SoundGains gains_;
    std::map<PlayHandle, PlayState> plays_;
    PlayHandle next_ = 1;
};

}  // namespace plk
