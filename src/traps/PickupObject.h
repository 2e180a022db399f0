#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

// Something on the lane that whatever is tagged "Player" collects by touching it.
class PickupObject : public Behaviour {
public:
    // What collecting does; by default the effect is shown and the pickup is gone.
    virtual void OnHit(const Collider& other);

    Ref<GameObject> pickupFx;  // authored: shown when collected, switched off until then

protected:
    void OnTriggerEnter(const Collider& other) override;
};
