#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <functional>

class LaneBounds;
class Rigidbody;

// An arrow that flies straight along its forward once shot. After its flight time it calls OnKill on
// every frame until someone switches it off (a pool takes it back) or removes it.
//
// An arrow that has flown over the lane stops in its far wall, harmless, instead of flying on over
// the grass. One nobody takes back (no OnKill) also stops where its flight time ends, and shrinks
// away a moment after it has stopped.
class ArrowObject : public Behaviour {
public:
    static constexpr float kFlightTime = 0.6f;

    void Shoot();
    bool IsActive() const { return isActive; }
    bool IsStopped() const { return stopped; }
    float SpawnTime() const { return spawnTime; }

    Ref<Rigidbody> rb;  // authored
    float speed = 10;   // units per second
    std::function<void()> OnKill;

protected:
    void Update() override;

private:
    void Stop();

    float spawnTime = 0;  // game time of the shot
    bool isActive = false;
    bool overLane = false;
    bool stopped = false;
    Ref<LaneBounds> lane;
};
