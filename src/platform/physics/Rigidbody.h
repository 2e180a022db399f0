#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

#include <memory>
#include <optional>

struct BodyBinding;

enum class ForceMode {
    Force,           // continuous, spread over the next step: dv = F x step / mass
    Acceleration,    // continuous, ignoring mass: dv = F x step
    Impulse,         // instant: dv = F / mass
    VelocityChange,  // instant, ignoring mass: dv = F
};

// A body the physics world moves: its colliders are the ones on its object and on children that have
// no body of their own. A dynamic body is moved by its velocity, gravity and solid contacts, and its
// pose is written to the Transform after every step; a kinematic body goes where its Transform or
// MovePosition puts it and pushes dynamic bodies out of its way. Contacts never turn a body: its
// rotation changes only through MoveRotation or its Transform.
class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool isKinematic = false;  // authored
    float mass = 1;            // authored
    bool useGravity = true;    // authored

    Vec3 Velocity() const { return velocity; }
    void SetVelocity(Vec3 value) { velocity = value; }

    // Move-to commands carried out by the next physics step. A kinematic body sweeps to the target,
    // so triggers it passes on the way still see it; a dynamic body is placed there.
    void MovePosition(Vec3 position) { targetPosition = position; }
    void MoveRotation(Quat rotation) { targetRotation = rotation.Normalized(); }

    // Takes effect in the next physics step; ignored by kinematic bodies.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    Vec3 velocity;
    Vec3 pendingVelocityChange;  // from AddForce, applied at the next step
    std::optional<Vec3> targetPosition;
    std::optional<Quat> targetRotation;
    std::unique_ptr<BodyBinding> binding;  // the Bullet side, kept across switch-offs for reuse
    bool joinedAsKinematic = false;  // beside isKinematic, so the world's every-step check reads one object
};
