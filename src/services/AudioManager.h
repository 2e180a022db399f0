#pragma once
#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "services/VibrationType.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

// Plays every sound effect of the game by its clip name, owns the music source, turns the game's
// haptic cues into the haptics plugin's, and keeps the player's three switches (effects on, music
// muted, vibration on) in the settings store, read afresh on every query.
class AudioManager : public Singleton<AudioManager> {
public:
    // Once per frame for the same effect.
    void PlayAudio(std::string_view id, float pitch);
    // At pitch 1, and not again until one frame time plus `delay` has passed, so a burst of coins
    // plays about ten times a second.
    void PlayAudioWithDelayRestriction(std::string_view id, float delay);
    void PlayButton();
    void PlayButtonLight();
    void PlayBackButton();
    void PreloadAudio(std::string_view id);
    // Ends every effect playing.
    void Stop();

    void SetMusic(std::string_view id);
    void PauseMusic();
    void ResumeMusic();
    // Rewinds the music, then plays it or leaves it stopped.
    void ToggleMusic(bool value);
    float GetRemainingMusicTime() const;

    bool SfxOn() const;
    void SetSfxOn(bool value);
    bool MuteMusic() const;
    // Only stores: the music source keeps its mute until ToggleMuteMusic.
    void SetMuteMusic(bool value);
    bool Vibration() const;
    void SetVibration(bool value);
    bool ToggleSfx();
    bool ToggleMuteMusic();
    bool ToggleVibration();

    void Vibrate(VibrationType vibration);

    Ref<AudioSource> sfxSource;    // authored child, or made at start-up
    Ref<AudioSource> musicSource;  // authored child, or made at start-up

protected:
    void Register() override;

private:
    // The steps shared by both play forms: `window` is how soon the same effect may start again.
    void PlayEffect(std::string_view id, float pitch, float window);
    ClipPtr LoadAudio(std::string_view id);
    AudioSource& CreateSource(std::string name);

    ClipPtr latestClip;
    std::map<std::string, ClipPtr, std::less<>> loadedClips;  // also remembers the ids that had no clip
    double latestPlayTime = 0;  // game time of the last effect started, of any id
};
