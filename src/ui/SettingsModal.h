#pragma once
#include "platform/engine/Object.h"
#include "ui/BasicModal.h"

class ToggleSwitch;

// The settings window: sound effects, music and vibration switches. Their state lives in the audio
// service, which stores it; the window only reads it when it first opens and passes on each flip.
class SettingsModal : public BasicModal {
public:
    Ref<ToggleSwitch> audioToggle;      // authored
    Ref<ToggleSwitch> vibrationToggle;  // authored
    Ref<ToggleSwitch> musicToggle;      // authored; on means the music plays

    SettingsModal() { backdropAlpha = 0.5f; }

protected:
    // On the first opening, so the switches show the stored state in the very first frame drawn.
    void OnCreate() override;
};
