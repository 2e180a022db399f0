#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class GameObject;
class LineRenderer;
class SphereCollider;

// One lightning strike: a line that fades in and out over half a second, an impact flash, and for a
// tenth of a second an "Axe" sphere at the struck point that deals the hit. Its template removes it:
// Remove hands it to onRemoved when a pool set that (it then rests switched off, as built), else
// destroys it.
class LightningEffect : public Behaviour {
public:
    static constexpr float kFadeIn = 0.1f;
    static constexpr float kFadeOutDelay = 0.25f;
    static constexpr float kFadeOut = 0.25f;
    static constexpr float kHitTime = 0.1f;

    void Show(Vec3 start, Vec3 end);
    void Remove();

    Ref<LineRenderer> lineRenderer;      // authored
    Ref<SphereCollider> sphereCollider;  // authored: the damaging volume, tagged "Axe"
    Ref<GameObject> explodeFx;           // authored: switched off in the template
    Color color = {0.55f, 0.85f, 1, 1};  // authored
    InlineFunction<void(LightningEffect&)> onRemoved;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    // Back to the template's state while switched off, so the next strike starts as a new one would.
    void Rest();

    DelayedCallHandle hitCall;
    Color authoredStartColor;
    Color authoredEndColor;
    Vec3 authoredHitPosition;  // local
};
