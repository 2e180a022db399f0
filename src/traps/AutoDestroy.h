#pragma once
#include "platform/engine/Behaviour.h"

// Removes its object a while after it starts: for effects that outlive nothing.
class AutoDestroy : public Behaviour {
public:
    float destroyTime = 1;

protected:
    void Start() override;
};
