#include "traps/CrossbowTrap.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TransformTweens.h"
#include "platform/physics/Rigidbody.h"
#include "traps/ArrowObject.h"
#include "traps/TrapShot.h"

void CrossbowTrap::SetSpeed(int level) {
    TrapController::SetSpeed(level);
    if (Animator* a = animator.Get()) a->playbackSpeed = 1 + 0.25f * static_cast<float>(speedLevel);
}

void CrossbowTrap::SpawnArrow() {
    const GameObject* loadPoint = arrowPosition.Get();
    if (!loadPoint) return;
    Engine& engine = GetEngine();
    if (!arrows) {
        arrows.emplace(engine, arrowTemplate, kArrowCapacity, kArrowsKept, [this](ArrowObject& arrow) {
            TrapShot::Mark(arrow.Owner(), *this);
            arrow.onRemoved = arrows->ReturnHook();
        });
    }
    // Laid across the stock: the bow shoots along the crossbow's local left.
    const float yaw = GetTransform().EulerAngles().y;
    ArrowObject* arrow = arrows->Take(loadPoint->GetTransform().Position(), Quat::Euler({0, yaw - 90, 90}));
    activeArrow = arrow;
    if (!arrow) return;
    // At rest on the stock, as a new arrow's body is, whatever its last flight left.
    if (Rigidbody* body = arrow->rb.Get()) body->SetVelocity(Vec3::Zero());
    Transform& transform = arrow->GetTransform();
    transform.SetLocalScale(Vec3::Zero());
    DoScale(engine.Tweens(), transform, 1.0f, 0.3f).SetEase(Ease::OutBack);
}

void CrossbowTrap::Shoot() {
    // One removed before it was shot waits in the pool, switched off.
    ArrowObject* arrow = activeArrow.Get();
    if (arrow && arrow->Owner().ActiveInHierarchy()) arrow->Shoot();
}

void CrossbowTrap::OnAnimationEvent(std::string_view function) {
    if (function == "SpawnArrow") {
        SpawnArrow();
    } else if (function == "Shoot") {
        Shoot();
    }
}
