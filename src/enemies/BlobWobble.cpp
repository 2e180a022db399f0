/*
 * Scales a body by a sine wave whose random phase keeps the crowd from pulsing in step.
 */
#include "enemies/BlobWobble.h"

#include "platform/engine/Engine.h"

#include <cmath>

void BlobWobble::OnCreate() { phase = GetEngine().GetRandom().Range(0.0f, 6.2831853f); }

void BlobWobble::Update() {
    const float wave = std::sin(static_cast<float>(Clock().Now()) * cyclesPerSecond * 6.2831853f + phase);
    // Taller means thinner: the volume stays about the same.
    const float stretch = 1 + amount * wave;
    // At the peak, 0.09 gives 1.09 in height and 0.955 in width and depth: a volume of about
    // 0.994.
    const float squash = 1 - 0.5f * amount * wave;
    GetTransform().SetLocalScale({restScale.x * squash, restScale.y * stretch, restScale.z * squash});
}
