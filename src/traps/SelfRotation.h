#pragma once
#include "platform/engine/Behaviour.h"

// Turns its object about its own vertical axis at `Speed` degrees per second.
class SelfRotation : public Behaviour {
public:
    float Speed = 0;  // authored

protected:
    void Update() override;
};
