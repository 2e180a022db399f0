#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <string>

class RectTransform;
class UiButton;
class UiCanvasLayer;
class UiImage;
class UiLabel;

// The first-run guide: dims the screen, lifts the HUD's add-enemy button above the dimming, points a
// pulsing hand at it and waits for the tap; then it stores "TutorialComplete". The HUD enables it on
// every start until that key exists.
class TutorialController : public Behaviour {
public:
    Ref<GameObject> tutorialContent;  // authored: dimming, hand and text; inactive outside the focus
    Ref<UiButton> addEnemyButton;     // authored: the HUD's enemies upgrade
    Ref<RectTransform> cursor;        // authored: the pointing hand
    Ref<UiCanvasLayer> backdrop;      // authored: the dimming layer
    Ref<UiImage> backdropImage;       // authored
    Ref<UiLabel> infoLabel;           // authored

    // Lifts `item` above the dimming and points the hand at it.
    void FocusOnItem(RectTransform& item);
    void CancelFocus();
    void SetTextLabel(const std::string& text);

    int32_t Progress() const { return tutorialProgress; }
    bool IsFocused() const { return static_cast<bool>(focusedItem); }

protected:
    void OnEnable() override;

private:
    Routine Run();

    int32_t tutorialProgress = 0;
    Ref<UiCanvasLayer> focusedItem;  // the layer added to the focused item
};
