#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class GameObject;
class LineRenderer;
class SphereCollider;

// One lightning strike: a line that fades in and out over half a second, an impact flash, and for a
// tenth of a second an "Axe" sphere at the struck point that deals the hit. Its template removes it.
class LightningEffect : public Behaviour {
public:
    static constexpr float kFadeIn = 0.1f;
    static constexpr float kFadeOutDelay = 0.25f;
    static constexpr float kFadeOut = 0.25f;
    static constexpr float kHitTime = 0.1f;

    void Show(Vec3 start, Vec3 end);

    Ref<LineRenderer> lineRenderer;      // authored
    Ref<SphereCollider> sphereCollider;  // authored: the damaging volume, tagged "Axe"
    Ref<GameObject> explodeFx;           // authored: switched off in the template
    Color color = {0.55f, 0.85f, 1, 1};  // authored
};
