#pragma once
#include "platform/engine/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/RootPool.h"
#include "traps/AnimatedTrap.h"
#include "traps/AutoDestroy.h"

#include <optional>
#include <string>
#include <vector>

class ParticleSystem;

// A cannon on the animated-trap cycle: an event of its recoil animation fires a new ball (not pooled,
// it removes itself on impact) out of the muzzle with one push. The explosions its balls burst into
// are kept here and shown again.
class CannonTrap : public AnimatedTrap, public AnimationEventReceiver {
public:
    std::string_view Kind() const override { return "CannonTrap"; }
    void ReadAuthored(const DataReader& data) override;
    void Shoot();
    void OnAnimationEvent(std::string_view function) override;

    std::string ballTemplate;        // authored: template path
    Ref<GameObject> ballSpawnPoint;  // authored: the muzzle; the ball leaves along its forward
    float force = 250;               // applied for one physics step

    static constexpr int kExplosionCapacity = 2;
    static constexpr int kExplosionsKept = 6;
    void ShowExplosion(const std::string& explosionTemplate, Vec3 point);

private:
    std::optional<RootPool<AutoDestroy>> explosions;
    std::vector<ParticleSystem*> bursts;  // kept between returns
};
