/*
 * Plays sound effects, music and haptics, subject to three switches kept in the settings store.
 * Register creates one source for effects and one for music when the object has no children, then
 * applies the stored mutes. Clips pass through LoadAudio, which caches them and remembers the
 * latest; PlayEffect compares against that one to hold back quick repeats. The switches are read
 * from the store at each use, so there is no second copy to keep in step.
 */
#include "services/AudioManager.h"

#include "platform/audio/AudioDevice.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/KeyValueStore.h"

namespace {

constexpr std::string_view kSfxKey = "sfx";
constexpr std::string_view kMuteMusicKey = "muteMusic";
constexpr std::string_view kVibrationKey = "vibration";

// A float frame time plus the delay can round a hair past the frame that should play again.
constexpr double kTimeSlack = 1e-6;

// A switch is on only when stored exactly 1; anything else a damaged or foreign value might be is off.
bool StoredSwitch(std::string_view key, bool fallback) {
    // A stored 2 reads as off whatever the fallback is; for the music mute, off means the music is
    // heard.
    return PlayerSettings::Store().GetInt(key, fallback ? 1 : 0) == 1;
}

void StoreSwitch(std::string_view key, bool value) { PlayerSettings::Store().SetInt(key, value ? 1 : 0); }

// Three light taps, at about 0, 0.04 and 0.115 seconds. The waits need a routine, as the pattern
// spans several frames.
Routine WinPattern() {
    Haptics::Play(HapticCue::LightImpact);
    co_await WaitSeconds(0.04);
    Haptics::Play(HapticCue::LightImpact);
    co_await WaitSeconds(0.075);
    Haptics::Play(HapticCue::LightImpact);
}

}  // namespace

void AudioManager::Register() {
    Singleton::Register();
    if (!HasInstance() || &Instance() != this) return;  // a duplicate on its way out

    // An object that already has children gets no new sources. The methods below test their source
    // for null and do without it.
    if (Owner().ChildCount() == 0) {
        sfxSource = CreateSource("SfxSource");
        musicSource = CreateSource("MusicSource");
    }
    if (sfxSource && !SfxOn()) sfxSource->SetMute(true);
    if (musicSource && MuteMusic()) musicSource->SetMute(true);
}

AudioSource& AudioManager::CreateSource(std::string name) {
    return GetEngine().CreateObject(std::move(name), &Owner()).AddComponent<AudioSource>();
}

// --- effects -------------------------------------------------------------------------------------

ClipPtr AudioManager::LoadAudio(std::string_view id) {
    // Shortcut for the same sound in a row; other ids go through the map, so each is loaded from
    // the device only once. Every path leaves latestClip on the requested sound.
    if (latestClip && latestClip->name == id) return latestClip;
    if (const auto it = loadedClips.find(id); it != loadedClips.end()) {
        latestClip = it->second;
    } else {
        latestClip = AudioDevice::Of(GetEngine()).LoadClip(id);
        loadedClips.emplace(std::string(id), latestClip);
    }
    return latestClip;
}

void AudioManager::PlayEffect(std::string_view id, float pitch, float window) {
    if (!SfxOn()) return;
    const double now = Clock().Now();
    // Compared with the clip last loaded for any purpose: a different sound in between lets a repeat
    // through at once.
    if (latestClip && latestClip->name == id && now - latestPlayTime + kTimeSlack < window) return;
    latestPlayTime = now;
    const ClipPtr clip = LoadAudio(id);
    if (!sfxSource) return;
    sfxSource->PlayOneShot(clip);
    sfxSource->SetPitch(pitch);
}

// A window of one frame time drops a second request for the same sound within a frame, where the
// elapsed time is 0, and lets it through on the next.
void AudioManager::PlayAudio(std::string_view id, float pitch) { PlayEffect(id, pitch, Clock().DeltaTime()); }

void AudioManager::PlayAudioWithDelayRestriction(std::string_view id, float delay) {
    // The delay is added to the frame time: with frames of 0.02 and a delay of 0.1, a repeat after
    // 0.1 seconds is dropped and one after 0.12 plays.
    PlayEffect(id, 1, Clock().DeltaTime() + delay);
}

void AudioManager::PlayButton() {
    PlayAudio("Pop", 1);
    Vibrate(VibrationType::Selection);
}

void AudioManager::PlayButtonLight() {
    PlayAudio("PopLight", 1);
    Vibrate(VibrationType::Selection);
}

void AudioManager::PlayBackButton() {}

void AudioManager::PreloadAudio(std::string_view id) { LoadAudio(id); }

void AudioManager::Stop() {
    if (sfxSource) sfxSource->Stop();
}

// --- music ---------------------------------------------------------------------------------------

void AudioManager::SetMusic(std::string_view id) {
    const ClipPtr clip = LoadAudio(id);
    if (!musicSource) return;
    musicSource->SetClip(clip);
    musicSource->Play();
}

void AudioManager::PauseMusic() {
    if (musicSource) musicSource->Pause();
}

void AudioManager::ResumeMusic() {
    if (musicSource) musicSource->UnPause();
}

void AudioManager::ToggleMusic(bool value) {
    if (!musicSource) return;
    // Rewinds in both directions, so switching the music back on starts the track over. Use
    // PauseMusic and ResumeMusic to keep the place.
    musicSource->SetPlaybackTime(0);
    if (value) {
        musicSource->Play();
    } else {
        musicSource->Stop();
    }
}

float AudioManager::GetRemainingMusicTime() const {
    // Gives 0 when there is no source or no clip; otherwise a 180 second track at 45 gives 135.
    if (!musicSource || !musicSource->Clip()) return 0;
    return musicSource->Clip()->length - musicSource->PlaybackTime();
}

// --- switches ------------------------------------------------------------------------------------

bool AudioManager::SfxOn() const { return StoredSwitch(kSfxKey, true); }

void AudioManager::SetSfxOn(bool value) {
    // Stores the switch and mutes the source too, which also silences an effect already playing.
    StoreSwitch(kSfxKey, value);
    if (sfxSource) sfxSource->SetMute(!value);
}

bool AudioManager::MuteMusic() const { return StoredSwitch(kMuteMusicKey, false); }

void AudioManager::SetMuteMusic(bool value) { StoreSwitch(kMuteMusicKey, value); }

bool AudioManager::Vibration() const { return StoredSwitch(kVibrationKey, true); }

void AudioManager::SetVibration(bool value) { StoreSwitch(kVibrationKey, value); }

bool AudioManager::ToggleSfx() {
    StoreSwitch(kSfxKey, !SfxOn());
    // Read back from the store, so the source and the caller both get the value that was really
    // kept.
    const bool on = SfxOn();
    if (sfxSource) sfxSource->SetMute(!on);
    return on;
}

bool AudioManager::ToggleMuteMusic() {
    StoreSwitch(kMuteMusicKey, !MuteMusic());
    const bool muted = MuteMusic();
    if (musicSource) musicSource->SetMute(muted);
    return muted;
}

bool AudioManager::ToggleVibration() {
    StoreSwitch(kVibrationKey, !Vibration());
    return Vibration();
}

// --- haptics -------------------------------------------------------------------------------------

void AudioManager::Vibrate(VibrationType vibration) {
    // Checked once, before anything starts: a win pattern under way plays to its end even if the
    // switch is turned off meanwhile.
    if (!Vibration()) return;
    switch (vibration) {
        case VibrationType::Selection: Haptics::Play(HapticCue::SelectionTick); break;
        case VibrationType::Light: Haptics::Play(HapticCue::LightImpact); break;
        case VibrationType::Medium: Haptics::Play(HapticCue::MediumImpact); break;
        case VibrationType::Heavy: Haptics::Play(HapticCue::HeavyImpact); break;
        case VibrationType::Win: StartRoutine(WinPattern()); break;
    }
}
