#include "traps/ArrowObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TransformTweens.h"
#include "platform/physics/Rigidbody.h"
#include "traps/LaneBounds.h"

namespace {
constexpr float kTipAhead = 0.5f;  // the tip is this far ahead of the arrow's root
constexpr float kStoppedShow = 0.4f;
constexpr float kShrink = 0.25f;
constexpr const char* kDamageTag = "Axe";
}  // namespace

void ArrowObject::OnCreate() { authoredTag = Owner().Tag(); }

void ArrowObject::OnEnable() {
    isActive = false;
    overLane = false;
    stopped = false;
    Owner().SetTag(authoredTag);
}

void ArrowObject::Start() {
    if (removeAfter > 0) removeCall = GetEngine().GetScheduler().Call(removeAfter, [this] { Remove(); }, false, Life());
}

void ArrowObject::OnDisable() {
    // Nothing of this flight may play on into the next.
    GetEngine().Tweens().KillTarget(&Owner());
    GetEngine().GetScheduler().Cancel(removeCall);
}

void ArrowObject::Shoot() {
    isActive = true;
    spawnTime = static_cast<float>(Clock().Now());
    overLane = false;
    stopped = false;
    // Kept across shots: a search through the scene per arrow would cost more than the flight.
    if (!lane) lane = LaneBounds::Find(GetEngine());
    Owner().SetTag(kDamageTag);
}

void ArrowObject::Update() {
    if (!isActive) return;
    const bool flown = static_cast<float>(Clock().Now()) - spawnTime > kFlightTime;
    if (!stopped) {
        const Transform& transform = GetTransform();
        if (const LaneBounds* bounds = lane.Get()) {
            const bool over = bounds->Contains(transform.Position() + transform.Forward() * kTipAhead);
            if (over) overLane = true;
            if (!over && overLane) Stop();  // the far wall
        }
        if (!stopped && flown && !OnKill) Stop();
    }
    if (Rigidbody* body = rb.Get()) body->SetVelocity(stopped ? Vec3::Zero() : GetTransform().Forward() * speed);
    if (flown && OnKill) OnKill();
}

void ArrowObject::Stop() {
    stopped = true;
    Owner().SetTag("Untagged");  // a spent arrow in a wall hurts nobody
    if (OnKill) return;  // its pool takes it back when its flight time is over
    Ref<ArrowObject> self(this);
    DoScale(GetEngine().Tweens(), GetTransform(), 0, kShrink).SetDelay(kStoppedShow).SetTarget(Owner().Life(), &Owner()).OnComplete([self] {
        if (self) self->Remove();
    });
}

void ArrowObject::Remove() {
    if (onRemoved) {
        onRemoved(*this);
    } else {
        GetEngine().Destroy(Owner());
    }
}
