#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/RootPool.h"
#include "traps/ArrowObject.h"
#include "traps/TrapController.h"

#include <optional>
#include <string>

// A crossbow beside the lane. Its free-running animation loads an arrow (SpawnArrow) and releases it
// (Shoot) once a cycle; the speed level only speeds the animation up, so it takes no part in the sync.
class CrossbowTrap : public TrapController, public AnimationEventReceiver {
public:
    void SetSpeed(int level) override;
    void SyncWithPrevious(const TrapController& /*trap*/) override {}
    float GetTransformValue() const override { return 0; }
    std::string_view Kind() const override { return "CrossbowTrap"; }

    static constexpr int kArrowCapacity = 4;
    static constexpr int kArrowsKept = 16;

    // Loads an arrow at `arrowPosition`, popping it in from nothing: a kept one, or a new one.
    void SpawnArrow();
    // Releases the loaded arrow; it is not parented and goes back to this crossbow's pool once it
    // has shrunk away.
    void Shoot();
    void OnAnimationEvent(std::string_view function) override;

    Ref<Animator> animator;         // authored
    std::string arrowTemplate;      // authored: template path
    Ref<GameObject> arrowPosition;  // authored: where the arrow is loaded
    Ref<ArrowObject> activeArrow;   // the loaded arrow

protected:
    void Start() override { SpawnArrow(); }

private:
    std::optional<RootPool<ArrowObject>> arrows;
};
