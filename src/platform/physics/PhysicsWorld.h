#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactTracker.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class BulletWorld;
class GameObject;
class Rigidbody;
struct ColliderBinding;
struct BodyBinding;

// The engine's physics: Bullet behind a small facade. Colliders and bodies join it when they are
// switched on and leave when switched off. The engine's fixed step runs Step:
//   1. colliders and bodies switched on since the last step join; changed layers or kinds rejoin;
//   2. body commands are carried out (MovePosition, MoveRotation, forces), then every collider and
//      non-dynamic body is placed where its Transform is now;
//   3. one Bullet step of the fixed step length, no substeps;
//   4. dynamic bodies move on and are written back to their Transforms;
//   5. new contacts are reported, in a fixed order, to both sides: to each collider's object and,
//      when its body sits on another object, to that one too.
// A pair is reported once per entry: it enters when the shapes overlap and leaves when they are
// clearly apart again. Two fixed colliders never meet, nor two parts of one body; a solid contact
// needs a dynamic body on one side; a trigger contact needs a body on either side.
// Layers: a GameObject's layer is its colliders' layer, except that a body's solid colliders share
// one Bullet object and collide on the body's layer (queries still see each on its own). Pairs of
// layers can be told to ignore each other.
class PhysicsWorld : public EngineService {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr int kAllLayers = -1;
    static constexpr Vec3 kGravity{0, -9.81f, 0};

    // The world of `engine`, made and hooked into its fixed step on first use.
    static PhysicsWorld& Of(Engine& engine);

    // Public for Engine::AddService; reach the world through Of().
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- layers --------------------------------------------------------------------------------
    // The number of a named layer, registered on first use; "Default" is 0. Past kMaxLayers names
    // this logs an error and answers 0.
    static int LayerNamed(std::string_view name);
    // "" for a number no name was registered for.
    static std::string_view LayerName(int layer);
    // A mask for OverlapSphere holding the one named layer.
    static int MaskOf(std::string_view name);

    // Every pair of layers collides until told otherwise.
    void SetLayersCollide(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;

    // --- queries -------------------------------------------------------------------------------
    // Enabled colliders on active objects, on layers in `layerMask`, whose shapes reach into the
    // sphere, in the order they joined the world. They see the world as the last physics step left
    // it, dynamic bodies at their new places.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = kAllLayers);
    // The same into `results` (cleared first), for callers that keep their vector.
    void OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& results);

    // Bullet objects in the world: one per collider, except that a body's solid colliders share one.
    std::size_t BodyCount() const;

    // One fixed step; the engine calls it.
    void Step(float dt);

private:
    friend class Collider;
    friend class Rigidbody;

    void Enlist(Collider& collider);
    void Withdraw(Collider& collider);
    void Enlist(Rigidbody& body);
    void Withdraw(Rigidbody& body);

    // Membership.
    void Flush();
    void JoinCollider(Collider& collider);
    void LeaveCollider(Collider& collider);
    void JoinBody(Rigidbody& body);
    void LeaveBody(Rigidbody& body);
    bool ColliderChanged(const Collider& collider) const;
    bool BodyChanged(const Rigidbody& body) const;
    Rigidbody* NearestBody(const GameObject& object) const;
    void AddStandalone(Collider& collider);
    void AddToCompound(Collider& collider);
    void RemoveFromCompound(Collider& collider);
    void ConfigureRigid(Rigidbody& body);
    void AddFiltered(ColliderBinding& binding);
    void RefreshFilters();
    int Group(int layer) const { return static_cast<int>(1u << layer); }
    int Mask(int layer) const { return static_cast<int>(layerRows[layer]); }
    int LayerOf(const GameObject& object) const;

    // The step.
    void ApplyBodyCommands();
    void SyncColliders(bool collectSweeps);
    void SyncCollider(Collider& collider, bool collectSweeps);
    void RunSweeps();
    void MoveDynamicBodies(float dt);
    void CollectContacts();
    void QueueContact(const ContactPair& pair);
    void QueueFor(Collider& own, Collider& other, bool trigger, const btPersistentManifold* manifold);
    void Deliver();

    struct SweptPair {
        Collider* mover;
        Collider* other;
    };
    // A contact waiting for delivery; kept with its storage between steps.
    struct PendingContact {
        GameObject* receiver = nullptr;
        LifeToken receiverLife;
        Collider* own = nullptr;
        LifeToken ownLife;
        Collider* other = nullptr;
        LifeToken otherLife;
        bool trigger = false;
        Collision collision;
    };

    Engine& engine;
    std::unique_ptr<BulletWorld> bullet;
    std::array<uint32_t, kMaxLayers> layerRows;  // bit b of row a: layers a and b collide
    bool filtersStale = false;
    uint64_t seenHierarchyEdits = UINT64_MAX;  // the engine's count when layers and parents were last checked

    std::vector<Collider*> colliders;         // in the world
    std::vector<Rigidbody*> bodies;           // in the world
    std::vector<Collider*> pendingColliders;  // holes are nullptr
    std::vector<Rigidbody*> pendingBodies;
    uint32_t nextSerial = 1;
    bool collidersStale = false;  // bodies moved since colliders were last placed

    std::vector<Rigidbody*> compoundsMoved;
    std::vector<Collider*> sweeps;  // colliders of kinematic bodies that jumped this step
    std::vector<SweptPair> sweptPairs;
    ContactTracker tracker;
    std::vector<PendingContact> contacts;
    std::size_t contactCount = 0;
    uint32_t queryStamp = 0;

    // Scratch lists reused between calls, one per use so that no two uses can overlap.
    std::vector<Collider*> changedColliders;
    std::vector<Rigidbody*> changedBodies;
    std::vector<Collider*> collidersBelow;
    std::vector<Collider*> sweepHits;
};
