#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "traps/TrapController.h"

#include <string>

class ArrowObject;

// A crossbow beside the lane. Its free-running animation loads an arrow (SpawnArrow) and releases it
// (Shoot) once a cycle; the speed level only speeds the animation up, so it takes no part in the sync.
class CrossbowTrap : public TrapController, public AnimationEventReceiver {
public:
    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& /*trap*/) override {}
    float GetTransformValue() const override { return 0; }
    std::string_view Kind() const override { return "CrossbowTrap"; }

    // Loads a new arrow (not pooled) at `arrowPosition`, popping it in from nothing.
    void SpawnArrow();
    // Releases the loaded arrow; it is not parented and removes itself.
    void Shoot();
    void OnAnimationEvent(std::string_view function) override;

    Ref<Animator> animator;         // authored
    std::string arrowTemplate;      // authored: template path
    Ref<GameObject> arrowPosition;  // authored: where the arrow is loaded
    Ref<ArrowObject> activeArrow;   // the loaded arrow

protected:
    void Start() override { SpawnArrow(); }
};
