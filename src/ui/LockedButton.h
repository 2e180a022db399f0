#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class UiButton;

// A button that shows a padlock over itself while it cannot be pressed.
class LockedButton : public Behaviour {
public:
    Ref<UiButton> button;       // authored
    Ref<GameObject> lockedObj;  // authored: the padlock overlay

    bool Interactable() const;
    void SetInteractable(bool value);
};
