#pragma once
#include "platform/audio/AudioClip.h"

#include <cstdint>

// A voice is one source's channel on the backend: its own clip (music, a loop) plus any number of
// overlapping one-shots. 0 is never a voice.
using VoiceId = std::uint32_t;

// What a sound output must do. The engine holds one, chosen at start-up (see AudioDevice); the null
// backend keeps the state without making a sound. Calls with an unknown voice are ignored.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Called once for every clip loaded, before anything plays it: the chance to upload the samples
    // and keep a handle in `clip.handle`.
    virtual void PrepareClip(AudioClip& clip) = 0;

    // A voice at pitch 1, not muted, not looping, with no clip.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Starts `clip` over whatever else the voice plays. One-shots follow the voice's pitch and mute
    // while they play and end on their own or with Stop.
    virtual void PlayOneShot(VoiceId voice, ClipPtr clip) = 0;

    // The voice's own clip. Changing it stops and rewinds that clip; one-shots play on.
    virtual void SetClip(VoiceId voice, ClipPtr clip) = 0;
    // Starts the own clip from the current position.
    virtual void Play(VoiceId voice) = 0;
    // Pause and Resume hold and continue the own clip where it is.
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Ends the own clip and every one-shot of the voice, and rewinds to 0.
    virtual void Stop(VoiceId voice) = 0;
    // The own clip plays: not stopped, not paused, not run out.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;

    // Seconds into the own clip; advances with real time times the pitch.
    virtual float Position(VoiceId voice) const = 0;
    virtual void SetPosition(VoiceId voice, float seconds) = 0;

    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetMute(VoiceId voice, bool mute) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
};
