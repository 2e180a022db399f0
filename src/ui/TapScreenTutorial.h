#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class UiCanvasGroup;
class UiImage;

// "Tap the screen": a hint that fades in two minutes into a stage and goes a few seconds after the
// player taps the play area (a tap on a HUD button does not count). Each dismissal is counted in
// "TapTutorial"; after two it never shows again.
class TapScreenTutorial : public Behaviour {
public:
    Ref<UiCanvasGroup> group;  // authored: fades the whole hint; starts at alpha 0
    Ref<UiImage> cursor;       // authored: the hand

    bool IsActive() const { return isActive; }
    bool WillDismiss() const { return willDismiss; }

protected:
    void OnCreate() override;
    void Update() override;

private:
    void Dismiss();

    bool isActive = false;
    bool willDismiss = false;
};
