#pragma once
#include "enemies/EnemyPreset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

class Collider;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;

// One soft blob: runs from the spawn point towards the finish, steers by direction volumes, shrinks
// and flashes on every trap hit and bursts into a splat that pays out when its health is gone.
// Enemies are pooled, so everything an enemy shows is set again each time it is taken.
class Enemy final : public Behaviour {
public:
    // What every fixed step reads comes first, so it shares the object's first cache lines.
    Ref<Rigidbody> rb;                      // authored
    float moveSpeed = 2;                    // authored
    float speedMultiplier = 1;

private:
    double spawnTime = 0;
    Ref<GameObject> forwardTransform;

public:
    Ref<MeshRenderer> characterRenderer;    // authored
    Ref<Collider> collider3D;               // authored: the trigger volume
    std::string hitSoundName = "Pop";       // authored: kill sound
    Ref<GameObject> hatRoot;                // authored
    std::string splatEffect = "Effects/Splat";  // authored: template
    Ref<ParticleSystem> damageFx;           // authored
    Ref<ParticleSystem> goldenShine;        // authored: sparkles shown while wearing a golden preset

    bool duped = false;
    float pathDistance = 0;

    void ApplyPreset(std::shared_ptr<const EnemyPreset> preset);
    void Release();

    float Health() const { return health; }
    double SpawnTime() const { return spawnTime; }
    const EnemyPreset* Preset() const { return preset.get(); }
    GameObject* ForwardTransform() const { return forwardTransform.Get(); }

protected:
    void OnCreate() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(const Collider& other) override;

private:
    void ExecuteOnHitActions(const GameObject& hitBy);
    void Duplicate(float distance);
    void ShowSplat();

    MaterialPropertyBlock propBlock;
    float health = 1;
    std::shared_ptr<const EnemyPreset> preset;
    Ref<GameObject> hat;
    std::string hatTemplate;  // what hat was built from
};
