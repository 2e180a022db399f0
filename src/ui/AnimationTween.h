#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Tween.h"

// Draws the eye to its object: two quick pulses, a rest of four seconds, two pulses, and so on for
// as long as the object lives. Each pair ends exactly on the scale it started from.
class AnimationTween : public Behaviour {
public:
    float targetSize = 1.1f;  // the uniform scale at the top of a pulse
    Ease ease = Ease::InOutQuart;

protected:
    void Start() override;

private:
    void Pulse(float delay);

    TweenHandle tween;
};
