/*
 * Plays a clip and overlapping one-shots through a backend voice that is made only when first
 * needed. Clip, pitch, mute and loop live in the fields; setters update those and pass the value
 * on only if a voice exists. EnsureVoice copies the fields into a new voice, so settings made
 * earlier still count.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/engine/GameObject.h"

AudioSource::~AudioSource() {
    // `backend` is set only along with a voice, so this test guards the pointer too.
    if (voice) backend->DestroyVoice(voice);
}

VoiceId AudioSource::EnsureVoice() {
    if (voice) return voice;
    backend = &AudioDevice::Of(GetEngine()).Backend();
    voice = backend->CreateVoice();
    backend->SetPitch(voice, pitch);
    backend->SetMute(voice, mute);
    backend->SetLoop(voice, loop);
    if (clip) backend->SetClip(voice, clip);
    return voice;
}

void AudioSource::SetClip(ClipPtr value) {
    // The same clip must not reach the backend again, where a change stops and rewinds it.
    if (value == clip) return;
    clip = std::move(value);
    if (voice) backend->SetClip(voice, clip);
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    const VoiceId id = EnsureVoice();
    backend->PlayOneShot(id, oneShot);
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    const VoiceId id = EnsureVoice();
    // Play starts from the current position, so a clip already playing is rewound to restart; a
    // paused one goes on from where it was held.
    if (backend->IsPlaying(id)) backend->SetPosition(id, 0);
    backend->Play(id);
}

void AudioSource::Pause() {
    if (voice) backend->Pause(voice);
}

void AudioSource::UnPause() {
    if (voice && IsActiveAndEnabled()) backend->Resume(voice);
}

void AudioSource::Stop() {
    if (voice) backend->Stop(voice);
}

bool AudioSource::IsPlaying() const { return voice && backend->IsPlaying(voice); }

float AudioSource::PlaybackTime() const { return voice ? backend->Position(voice) : 0; }

void AudioSource::SetPlaybackTime(float seconds) {
    // The position has no field here, so it needs a voice to hold it.
    const VoiceId id = EnsureVoice();
    backend->SetPosition(id, seconds);
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    if (voice) backend->SetPitch(voice, pitch);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (voice) backend->SetMute(voice, mute);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (voice) backend->SetLoop(voice, loop);
}

// Ends the one-shots as well, since Stop covers the whole voice.
void AudioSource::OnDisable() { Stop(); }
