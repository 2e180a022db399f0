#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <functional>

class UiImage;

// An on/off switch: a knob that slides along a track, both changing colour. Its button calls Toggle;
// code sets the state with SetValue, which never notifies.
class ToggleSwitch : public Behaviour {
public:
    Ref<UiImage> knob;        // authored
    Ref<UiImage> background;  // authored: the track
    float leftValue = 0;      // authored: the knob's x when off; on, it sits at -leftValue
    Color defaultBgColor, defaultKnobColor;  // authored: off
    Color activeBgColor, activeKnobColor;    // authored: on
    std::function<void(bool)> onValueChange;
    bool isOn = false;

    // Shows `value` at once, without telling anyone.
    void SetValue(bool value);
    // Flips the state with a short slide, then notifies.
    void Toggle();

private:
    void UpdateView(bool animated);
};
