#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"

// Plays clips from a point of the scene: its own clip (music, a loop) with Play/Pause/Stop, and any
// number of overlapping one-shots. Settings made before the source is live are kept and applied when
// it first reaches the engine's audio device. A disabled source plays nothing and goes quiet.
class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    const ClipPtr& Clip() const { return clip; }
    // A different clip stops and rewinds the one playing.
    void SetClip(ClipPtr value);

    // Starts `oneShot` over whatever the source plays; it follows the source's pitch and mute.
    void PlayOneShot(const ClipPtr& oneShot);
    // Starts the own clip from the playback time; when it already plays, from the beginning.
    void Play();
    void Pause();
    void UnPause();
    // Ends the own clip and every one-shot, and rewinds.
    void Stop();
    bool IsPlaying() const;

    // Seconds into the own clip.
    float PlaybackTime() const;
    void SetPlaybackTime(float seconds);

    float Pitch() const { return pitch; }
    void SetPitch(float value);
    bool Mute() const { return mute; }
    void SetMute(bool value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);

    // The backend's voice, 0 until the source first needed one.
    VoiceId Voice() const { return voice; }

protected:
    void OnDisable() override;

private:
    // The voice, made on first use with the settings so far.
    VoiceId EnsureVoice();

    ClipPtr clip;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    AudioBackend* backend = nullptr;  // owned by the engine's audio device, which outlives every object
    VoiceId voice = 0;
};
