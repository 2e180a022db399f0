#pragma once
#include "platform/audio/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Time;

// An OpenAL name (source or buffer) that is deleted with the object.
template <auto DeleteNames>
class AlName {
public:
    AlName() = default;
    explicit AlName(ALuint id) : id(id) {}
    ~AlName() {
        if (id) DeleteNames(1, &id);
    }
    AlName(AlName&& other) noexcept : id(other.id) { other.id = 0; }
    AlName& operator=(AlName&& other) noexcept {
        if (this != &other) {
            if (id) DeleteNames(1, &id);
            id = other.id;
            other.id = 0;
        }
        return *this;
    }
    AlName(const AlName&) = delete;
    AlName& operator=(const AlName&) = delete;

    ALuint Id() const { return id; }
    explicit operator bool() const { return id != 0; }

private:
    ALuint id = 0;
};

using AlSource = AlName<&alDeleteSources>;
using AlBuffer = AlName<&alDeleteBuffers>;

struct AlcDeviceCloser {
    void operator()(ALCdevice* device) const { alcCloseDevice(device); }
};
struct AlcContextDestroyer {
    void operator()(ALCcontext* context) const;
};
using AlcDevicePtr = std::unique_ptr<ALCdevice, AlcDeviceCloser>;
using AlcContextPtr = std::unique_ptr<ALCcontext, AlcContextDestroyer>;

// Plays through OpenAL Soft on the default output device. Each voice owns one AL source for its own
// clip and a small pool of sources for its one-shots. The backend makes its context current, so
// one lives at a time.
class OpenAlBackend : public AudioBackend {
public:
    // One-shots a voice can play at once; a further one takes over the oldest.
    static constexpr std::size_t kOneShotsPerVoice = 16;

    // Opens the default device, or nullptr when there is none (a server, CI, no sound card).
    static std::unique_ptr<OpenAlBackend> Create();

    OpenAlBackend(AlcDevicePtr device, AlcContextPtr context);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // What the device calls itself, for the start-up log.
    std::string DeviceName() const;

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

    // One-shots of the voice still sounding (for tests).
    int PlayingOneShots(VoiceId voice) const;

private:
    struct OneShot {
        AlSource source;
        std::uint64_t startOrder = 0;  // which one is the oldest when the pool is full
    };
    struct Voice {
        AlSource own;
        ClipPtr clip;
        std::vector<OneShot> oneShots;
        float pitch = 1;
        bool mute = false;
        bool loop = false;
        // An offset set while stopped: AL reports 0 until it plays, so we keep and answer it.
        float heldPosition = 0;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    OneShot* FreeOneShot(Voice& voice);
    static void ApplySettingsToAll(const Voice& voice);

    // Declared in the order they must be released in reverse: sources before buffers before the
    // context before the device.
    AlcDevicePtr device;
    AlcContextPtr context;
    std::vector<AlBuffer> buffers;
    std::map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
    std::uint64_t oneShotsStarted = 0;
};

// The OpenAL backend when a device opens, else the null one; either way one log line says which.
std::unique_ptr<AudioBackend> MakeBestAudioBackend(const Time& clock);
