#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Routine.h"

// Removes its object a while after it starts: for effects that outlive nothing. A pool that keeps
// the object sets onExpired, which is then called instead of destroying it.
class AutoDestroy : public Behaviour {
public:
    float destroyTime = 1;
    InlineFunction<void()> onExpired;

protected:
    void Start() override;
    void OnDisable() override;

private:
    DelayedCallHandle expiry;
};
