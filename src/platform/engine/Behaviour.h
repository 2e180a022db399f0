#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <array>
#include <cstdint>
#include <functional>

class Collider;
class Engine;
class GameObject;
class Transform;
struct Collision;
struct Time;

// Base of every scene component. The engine calls the hooks in this order, and nothing else calls
// them:
//
//   OnCreate     once, the first time the owning object is active in the hierarchy (at once when a
//                behaviour is added to an active object; after the whole hierarchy is built when a
//                template is instantiated, so authored fields are already set)
//   OnEnable     right after OnCreate, and whenever the behaviour becomes enabled and active again
//   Start        once, before the behaviour's first fixed update or update, on the frame after it
//                was first enabled at the earliest
//   FixedUpdate  every fixed step (0.02 s of game time), before the physics step
//   contacts     OnTriggerEnter / OnCollisionEnter, after the physics step that found them
//   Update       every frame
//   LateUpdate   every frame, after routines, delayed calls and tweens
//   OnDisable    when disabled or deactivated, and before OnDestroy of an enabled behaviour
//   OnDestroy    once, when the deferred destruction is carried out at the end of the frame (only for
//                a behaviour whose OnCreate ran)
//
// Only an enabled behaviour on an object active in the hierarchy gets Start, updates and contacts.
// A behaviour marked picture-only gets no FixedUpdate, Update or LateUpdate while the engine draws
// no frames (see Engine::SetFramesDrawn); its other hooks run as usual.
class Behaviour : public Object {
public:
    ~Behaviour() override = default;

    GameObject& Owner() const { return *owner; }
    // Kept from the owner when attached (neither ever changes), so the hot accessors stay inline.
    Transform& GetTransform() const { return *transform; }
    Engine& GetEngine() const { return *engine; }
    const Time& Clock() const { return *clock; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and past OnCreate.
    bool IsActiveAndEnabled() const { return live; }
    // Something a frame's picture is gathered from (see GameObject::LiveDrawables).
    bool IsDrawable() const { return drawable; }

    // Runs `routine` until it finishes, this behaviour is disabled or destroyed, or it is stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    Behaviour() = default;
    // Called by the constructors of the classes a picture is gathered from (renderers, and the
    // bodies and colliders that cast shadows), before the engine can see them go live.
    void MarkDrawable() { drawable = true; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the class has nothing to do there, so the engine stops
    // calling them (most components of a crowd never update). An override never calls them.
    virtual void FixedUpdate() { idleHooks |= kIdleFixedUpdate; }
    virtual void Update() { idleHooks |= kIdleUpdate; }
    virtual void LateUpdate() { idleHooks |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(const Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // For a behaviour whose updates only change how things look, which nothing in play reads: with
    // no frame drawn, they would be work for nobody. It must look right again from its first update
    // after frames are drawn again.
    void MarkPictureOnly() { idleHooks |= kPictureOnly; }

    // While asleep the engine skips this behaviour's Update, which keeps its place in the update
    // order for when it wakes. For behaviours that often have nothing to do (an emitter with no
    // particles): waking one costs far less than visiting it every frame.
    void SetUpdateAsleep(bool asleep);
    bool UpdateAsleep() const { return updateAsleep; }

private:
    friend class Engine;
    friend class GameObject;

    // The per-frame hooks, each with its own list of live behaviours in the engine.
    static constexpr int kFixedUpdateHook = 0;
    static constexpr int kUpdateHook = 1;
    static constexpr int kLateUpdateHook = 2;
    static constexpr int kHookCount = 3;
    static constexpr unsigned char kIdleFixedUpdate = 1 << kFixedUpdateHook;
    static constexpr unsigned char kIdleUpdate = 1 << kUpdateHook;
    static constexpr unsigned char kIdleLateUpdate = 1 << kLateUpdateHook;
    static constexpr unsigned char kPictureOnly = 8;
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    GameObject* owner = nullptr;
    Transform* transform = nullptr;
    Engine* engine = nullptr;
    const Time* clock = nullptr;
    bool enabled = true;
    bool created = false;
    bool live = false;     // OnEnable delivered and no OnDisable since
    bool started = false;
    unsigned char idleHooks = 0;  // the kIdle hooks this class does not override, and kPictureOnly
    bool destroyRequested = false;
    bool drawable = false;
    bool updateAsleep = false;
    std::array<uint32_t, kHookCount> hookSlots{kNoSlot, kNoSlot, kNoSlot};  // index in each hook's list
};
