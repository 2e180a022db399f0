#pragma once
#include "platform/engine/Behaviour.h"

class Engine;

// A hand picture in place of the pointer: it follows the finger or mouse and squeezes a little while
// pressed. Hidden while the mouse is outside the window.
class HandController : public Behaviour {
protected:
    void Update() override;
};

// The hand on its own top layer in the persistent scene, so it stays over every screen and window.
void CreatePointerHand(Engine& engine);
