/*
 * Holds the local pose and gives access to it in both local and world terms. Local accessors touch
 * the stored fields directly, while world accessors go through the parent chain, so moving a
 * parent shifts its children without writing to them.
 */
#pragma once
#include "platform/engine/Math.h"

class GameObject;

// Position, rotation and scale of a game object relative to its parent. World values are derived by
// walking up the parents on demand: lanes are shallow, and it keeps reparenting trivial.
class Transform {
public:
    // Keeps a reference, so the owner must outlive its transform.
    explicit Transform(GameObject& owner) : owner(owner) {}

    GameObject& Owner() const { return owner; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition; }
    Quat LocalRotation() const { return localRotation; }
    Vec3 LocalScale() const { return localScale; }
    Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalPosition(Vec3 value) { localPosition = value; }
    // Normalized on the way in, so that rounding in a caller's products does not build up into a
    // rotation that also stretches.
    void SetLocalRotation(Quat value) { localRotation = value.Normalized(); }
    void SetLocalScale(Vec3 value) { localScale = value; }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }

    Vec3 Position() const;
    Quat Rotation() const;
    // Scales are multiplied axis by axis up the chain; the skew that a rotated child of an
    // unevenly scaled parent would have is not represented.
    Vec3 LossyScale() const;
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    // The offset is in world axes and units: under an unrotated parent of scale 2, moving by 4
    // changes localPosition by 2.
    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    // Multiplied on the right, so the turn is about the object's own axes, not the parent's.
    void Rotate(Vec3 localEulerDegrees) { localRotation = (localRotation * Quat::Euler(localEulerDegrees)).Normalized(); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

private:
    GameObject& owner;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::One();
};
