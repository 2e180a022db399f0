#pragma once
#include "platform/engine/Behaviour.h"

// Hears the pointer pressing and releasing on its object. A press goes to the handlers of the
// nearest object, from the element hit upwards, that has any (presses on an icon reach the handler
// on its button); the release goes to those same handlers, wherever the pointer is by then. A
// non-interactable button's handlers hear its presses too: what that means is theirs to decide.
class UiPointerHandler : public Behaviour {
public:
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
};
