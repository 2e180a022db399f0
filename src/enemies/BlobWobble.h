#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

// Squashes and stretches a blob's body as it runs, so the crowd looks soft and alive. Only the
// body's meshes follow its scale (the blob's collider sits on the root), so it is picture-only.
class BlobWobble : public Behaviour {
public:
    BlobWobble() { MarkPictureOnly(); }

    Vec3 restScale{0.9f, 0.8f, 0.9f};  // authored
    float amount = 0.09f;              // authored: share of the rest height
    float cyclesPerSecond = 2.2f;      // authored

protected:
    void OnCreate() override;
    void Update() override;

private:
    float phase = 0;
};
