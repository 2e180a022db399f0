#include "ui/CoinFxAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace {

constexpr int kDefaultCoins = 10;
// Half a flash more than a whole one: the coin blinks out, back in, and ends gone. A whole number
// of flashes would end where it started, a coin back at full size.
constexpr float kKillFlashes = 1.5f;

bool IsFlash(Ease ease) {
    return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
}

// Uniform over the disc: the square root spreads the radius so the centre is not crowded.
Vec2 PointInUnitCircle(Random& random) {
    const float angle = random.Range(0.0f, 360.0f) * kDegToRad;
    const float radius = std::sqrt(random.Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

TweenHandle TweenScale(TweenRunner& tweens, RectTransform& rect, float end, float duration) {
    return tweens.To([&rect] { return rect.scale; }, [&rect](float s) { rect.scale = s; }, end, duration)
        .SetTarget(rect.Life(), &rect.Owner());
}

TweenHandle TweenPosition(TweenRunner& tweens, RectTransform& rect, Vec2 end, float duration) {
    return tweens
        .To([&rect] { return Vec3{rect.anchoredPosition.x, rect.anchoredPosition.y, 0}; },
            [&rect](Vec3 p) { rect.anchoredPosition = {p.x, p.y}; }, Vec3{end.x, end.y, 0}, duration)
        .SetTarget(rect.Life(), &rect.Owner());
}

}  // namespace

void CoinFxAnimation::Emit() { StartRoutine(EmitFlow(kDefaultCoins)); }

Routine CoinFxAnimation::EmitFlow(int amount) {
    return Burst({spawnRadius, spawnTime, spawnInterval, moveInterval, moveTime, moveDelay, scaleDownTime,
                scaleDownOffset, targetPoint, spawnEase, moveEase, killEase, goldTemplate, amount});
}

Routine CoinFxAnimation::Burst(Flow flow) {
    const float totalDelay = flow.spawnInterval * static_cast<float>(flow.amount) + flow.moveDelay;
    for (int i = 0; i < flow.amount; ++i) {
        LaunchCoin(flow, i, totalDelay);
        co_await WaitSeconds(flow.spawnInterval);
    }
    co_await WaitSeconds(totalDelay + flow.moveTime + flow.moveInterval * static_cast<float>(flow.amount));
    if (OnComplete) {
        const auto complete = OnComplete;
        complete();
    }
}

void CoinFxAnimation::LaunchCoin(const Flow& flow, int index, float totalDelay) {
    Engine& engine = GetEngine();
    const float moveStart = totalDelay + flow.moveInterval * static_cast<float>(index);
    const float shrinkStart =
        flow.scaleDownOffset + totalDelay + flow.moveTime + flow.moveInterval * static_cast<float>(flow.amount);

    GameObject* coin = engine.Instantiate(flow.goldTemplate, &Owner());
    RectTransform* rect = coin ? coin->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        // The picture is missing, not the reward: the coin still counts when it would have landed.
        if (coin) Log::Error("coin template '{}' has no RectTransform", flow.goldTemplate);
        engine.GetScheduler().Call(moveStart + flow.moveTime, [this, index] { Arrive(index); }, false, Life());
        return;
    }

    const Vec2 spot = PointInUnitCircle(engine.GetRandom());
    rect->anchoredPosition = spot * flow.spawnRadius;

    TweenRunner& tweens = engine.Tweens();
    rect->scale = 0;
    TweenScale(tweens, *rect, 1, flow.spawnTime).SetEase(flow.spawnEase);
    TweenScale(tweens, *rect, 0, flow.scaleDownTime)
        .SetEase(flow.killEase, IsFlash(flow.killEase) ? kKillFlashes : DefaultOvershootOrAmplitude(flow.killEase))
        .SetDelay(shrinkStart);

    // Where the target is now: a counter that moves later does not drag coins already aimed.
    Vec2 destination = rect->anchoredPosition;
    if (const RectTransform* target = flow.target.Get()) {
        const UiCanvas screen = UiSystem::ScreenOf(engine);
        const Vec2 canvas{screen.width, screen.height};
        destination = rect->AnchoredPositionFor(target->WorldRect(canvas).Centre(), canvas);
    }
    Ref<CoinFxAnimation> self(this);
    TweenPosition(tweens, *rect, destination, flow.moveTime)
        .SetEase(flow.moveEase)
        .SetDelay(moveStart)
        .OnComplete([self, index] {
            if (self) self->Arrive(index);
        });
}

void CoinFxAnimation::Arrive(int index) {
    if (!OnTick) return;
    // A copy: the handler may replace itself (a new burst started from the tick).
    const auto tick = OnTick;
    tick(index);
}
