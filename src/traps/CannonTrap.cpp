#include "traps/CannonTrap.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "traps/TrapShot.h"

void CannonTrap::ReadAuthored(const DataReader& data) {
    AnimatedTrap::ReadAuthored(data);
    force = data.Float("force", force);
    if (!(force > 0)) data.Fail("force", "must be above 0");
}

void CannonTrap::Shoot() {
    const GameObject* muzzle = ballSpawnPoint.Get();
    if (!muzzle) return;
    const Transform& transform = muzzle->GetTransform();
    GameObject* ball = GetEngine().Instantiate(ballTemplate, transform.Position(), Quat::Identity());
    if (!ball) return;
    TrapShot::Mark(*ball, *this);
    // A continuous force over one step: the launch speed is force × step / mass.
    if (Rigidbody* body = ball->GetComponent<Rigidbody>()) body->AddForce(transform.Forward() * force, ForceMode::Force);
}

void CannonTrap::OnAnimationEvent(std::string_view function) {
    if (function == "Shoot") Shoot();
}
