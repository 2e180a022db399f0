#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Object.h"

#include <functional>
#include <string>

class LaneBounds;
class Rigidbody;

// An arrow that flies straight along its forward once shot. After its flight time it calls OnKill on
// every frame until someone switches it off (a pool takes it back) or removes it.
//
// An arrow that has flown over the lane stops in its far wall, harmless, instead of flying on over
// the grass. One nobody takes back (no OnKill) also stops where its flight time ends, and shrinks
// away a moment after it has stopped; it is removed then, or `removeAfter` seconds after it started
// if that comes first. Removing hands it to onRemoved when a pool set that, else destroys it. Each
// time it is switched on it starts unshot, as it was built.
class ArrowObject : public Behaviour {
public:
    static constexpr float kFlightTime = 0.6f;

    void Shoot();
    bool IsActive() const { return isActive; }
    bool IsStopped() const { return stopped; }
    float SpawnTime() const { return spawnTime; }

    Ref<Rigidbody> rb;      // authored
    float speed = 10;       // units per second
    float removeAfter = 0;  // authored: seconds from its start; 0: only once shrunk away
    std::function<void()> OnKill;
    InlineFunction<void(ArrowObject&)> onRemoved;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Stop();
    void Remove();

    std::string authoredTag;
    DelayedCallHandle removeCall;

    float spawnTime = 0;  // game time of the shot
    bool isActive = false;
    bool overLane = false;
    bool stopped = false;
    Ref<LaneBounds> lane;
};
