#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>

class Rigidbody;

// An arrow that flies straight along its forward once shot. After its flight time it calls OnKill on
// every frame until someone switches it off (a pool takes it back) or removes it.
class ArrowObject : public Behaviour {
public:
    static constexpr float kFlightTime = 0.6f;

    void Shoot();
    bool IsActive() const { return isActive; }
    float SpawnTime() const { return spawnTime; }

    Ref<Rigidbody> rb;  // authored
    float speed = 10;   // units per second
    std::function<void()> OnKill;

protected:
    void Update() override;

private:
    float spawnTime = 0;  // game time of the shot
    bool isActive = false;
};
