#include "ui/ParticleAttractSystem.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiParticleSystem.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kSpreadSeconds = 0.5f;
constexpr float kLinger = 5;  // long enough for the last particles to land
}  // namespace

void ParticleAttractSystem::SetTarget(Vec3 position) {
    UiParticleAttractor* pull = attractor.Get();
    RectTransform* rect = pull ? pull->Owner().GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const UiCanvas screen = UiSystem::ScreenOf(GetEngine());
    rect->anchoredPosition = rect->AnchoredPositionFor({position.x, position.y}, {screen.width, screen.height});
}

void ParticleAttractSystem::Emit(int amount) {
    if (UiParticleAttractor* pull = attractor.Get(); pull && OnAttract) pull->AddListener(OnAttract);
    StartRoutine(Emission(amount));
}

Routine ParticleAttractSystem::Emission(int amount) {
    if (amount <= 0) co_return;
    int emitted = 0;
    while (emitted < amount) {
        // A share of the whole per frame, so the burst takes the same game time at any frame rate.
        const int share = static_cast<int>(std::floor(Clock().frameTime / kSpreadSeconds * static_cast<float>(amount)));
        const int count = std::clamp(share, 1, amount - emitted);
        if (UiParticleSystem* system = particleSystem.Get()) system->Emit(count);
        emitted += count;
        co_await NextFrame();
    }
    co_await WaitSeconds(kLinger);
    GetEngine().Destroy(Owner());
}
