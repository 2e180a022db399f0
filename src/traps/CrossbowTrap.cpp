#include "traps/CrossbowTrap.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TransformTweens.h"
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
    // Laid across the stock: the bow shoots along the crossbow's local left.
    const float yaw = GetTransform().EulerAngles().y;
    GameObject* object = engine.Instantiate(arrowTemplate, loadPoint->GetTransform().Position(), Quat::Euler({0, yaw - 90, 90}));
    if (!object) return;
    TrapShot::Mark(*object, *this);
    activeArrow = object->GetComponent<ArrowObject>();
    Transform& transform = object->GetTransform();
    transform.SetLocalScale(Vec3::Zero());
    DoScale(engine.Tweens(), transform, 1.0f, 0.3f).SetEase(Ease::OutBack);
}

void CrossbowTrap::Shoot() {
    if (ArrowObject* arrow = activeArrow.Get()) arrow->Shoot();
}

void CrossbowTrap::OnAnimationEvent(std::string_view function) {
    if (function == "SpawnArrow") {
        SpawnArrow();
    } else if (function == "Shoot") {
        Shoot();
    }
}
