#pragma once
#include "platform/audio/AudioBackend.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Time;

// Makes no sound but keeps the exact state a real device would, on the engine's real-time clock, so
// every audio rule can be checked headless. The default backend of the engine.
class NullAudioBackend : public AudioBackend {
public:
    // One-shots remembered for inspection; older ones are dropped in halves.
    static constexpr std::size_t kOneShotHistory = 512;

    struct OneShot {
        std::string clip;
        VoiceId voice = 0;
        double startTime = 0;  // real time
        float pitch = 1;       // what it plays at: it follows the voice's pitch until it ends
        double length = 0;     // of the clip, seconds
        double played = 0;     // seconds of the clip played by `since`
        double since = 0;
        bool stopped = false;
    };

    // The history's whole window up front: a long run's effects then take no block each.
    explicit NullAudioBackend(const Time& clock) : clock(clock) { oneShots.reserve(kOneShotHistory); }

    void PrepareClip(AudioClip& clip) override;
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void PlayOneShot(VoiceId voice, ClipPtr clip) override;
    void SetClip(VoiceId voice, ClipPtr clip) override;
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetPosition(VoiceId voice, float seconds) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetMute(VoiceId voice, bool mute) override;
    void SetLoop(VoiceId voice, bool loop) override;

    // --- what a test reads ---------------------------------------------------------------------
    // Every one-shot started so far, oldest first.
    const std::vector<OneShot>& OneShots() const { return oneShots; }
    int OneShotCount(std::string_view clip) const;
    bool IsPlaying(const OneShot& shot) const;
    int PlayingOneShots(VoiceId voice) const;
    float Pitch(VoiceId voice) const;
    bool IsMuted(VoiceId voice) const;
    bool IsLooping(VoiceId voice) const;
    int PreparedClipCount() const { return preparedClips; }
    int VoiceCount() const { return static_cast<int>(voices.size()); }

private:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        ClipPtr clip;
        State state = State::Stopped;
        double position = 0;  // seconds into the clip at `since`
        double since = 0;     // real time
        float pitch = 1;
        bool mute = false;
        bool loop = false;
    };

    double Now() const;
    // The voice as it stands now: its position carried forward, a clip that ran out stopped.
    Voice Settled(const Voice& voice) const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void SettleOneShot(OneShot& shot) const;

    const Time& clock;
    std::map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
    std::vector<OneShot> oneShots;
    int preparedClips = 0;
};
