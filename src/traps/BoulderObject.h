#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>

class Rigidbody;

// A boulder rolling along its forward at `speed`; it calls OnComplete when it reaches the finish.
class BoulderObject : public Behaviour {
public:
    float speed = 5;    // units per second
    Ref<Rigidbody> rb;  // authored
    std::function<void()> OnComplete;

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(const Collider& other) override;
};
