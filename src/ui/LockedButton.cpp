/*
 * Keeps a button's interactable flag and its padlock opposite; with no button it reads as locked,
 * and empty references are skipped.
 */
#include "ui/LockedButton.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/UiButton.h"

bool LockedButton::Interactable() const {
    const UiButton* face = button.Get();
    return face && face->interactable;
}

void LockedButton::SetInteractable(bool value) {
    if (UiButton* face = button.Get()) face->interactable = value;
    if (GameObject* padlock = lockedObj.Get()) padlock->SetActive(!value);
}
