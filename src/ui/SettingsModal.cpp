/*
 * Connects the three switches to the audio service: for each one present, the handler is attached
 * and the stored state is then loaded into it.
 */
#include "ui/SettingsModal.h"

#include "services/AudioManager.h"
#include "ui/ToggleSwitch.h"

void SettingsModal::OnCreate() {
    AudioManager& audio = AudioManager::Instance();
    if (ToggleSwitch* sound = audioToggle.Get()) {
        sound->onValueChange = [](bool on) { AudioManager::Instance().SetSfxOn(on); };
        sound->SetValue(audio.SfxOn());
    }
    if (ToggleSwitch* vibration = vibrationToggle.Get()) {
        vibration->onValueChange = [](bool on) { AudioManager::Instance().SetVibration(on); };
        vibration->SetValue(audio.Vibration());
    }
    if (ToggleSwitch* music = musicToggle.Get()) {
        // The plain setter only stores; the toggle also mutes or unmutes the playing music.
        music->onValueChange = [](bool on) {
            AudioManager& service = AudioManager::Instance();
            // Toggles only when the switch and the music disagree: on while muted, or off while
            // unmuted. Loading the stored state therefore changes nothing.
            if (service.MuteMusic() == on) service.ToggleMuteMusic();
        };
        music->SetValue(!audio.MuteMusic());
    }
}
