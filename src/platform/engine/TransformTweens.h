#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"

// The everyday tweens, each bound to its object so it dies with it.

inline TweenHandle DoMove(TweenRunner& tweens, Transform& t, Vec3 end, float duration) {
    return tweens.To([&t] { return t.Position(); }, [&t](Vec3 p) { t.SetPosition(p); }, end, duration)
        .SetTarget(t.Owner().Life(), &t.Owner());
}

inline TweenHandle DoLocalMove(TweenRunner& tweens, Transform& t, Vec3 end, float duration) {
    return tweens.To([&t] { return t.LocalPosition(); }, [&t](Vec3 p) { t.SetLocalPosition(p); }, end, duration)
        .SetTarget(t.Owner().Life(), &t.Owner());
}

inline TweenHandle DoScale(TweenRunner& tweens, Transform& t, Vec3 end, float duration) {
    return tweens.To([&t] { return t.LocalScale(); }, [&t](Vec3 s) { t.SetLocalScale(s); }, end, duration)
        .SetTarget(t.Owner().Life(), &t.Owner());
}

inline TweenHandle DoScale(TweenRunner& tweens, Transform& t, float uniformEnd, float duration) {
    return DoScale(tweens, t, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

// Colour and alpha tweens for anything with a colour (renderers, UI images, groups): the owner's
// lifetime ends the tween.
inline TweenHandle DoColor(TweenRunner& tweens, const Object& owner, std::function<Color()> get,
                           std::function<void(Color)> set, Color end, float duration) {
    return tweens.To(std::move(get), std::move(set), end, duration).SetTarget(owner.Life(), &owner);
}

inline TweenHandle DoFade(TweenRunner& tweens, const Object& owner, std::function<float()> getAlpha,
                          std::function<void(float)> setAlpha, float end, float duration) {
    return tweens.To(std::move(getAlpha), std::move(setAlpha), end, duration).SetTarget(owner.Life(), &owner);
}
