#include "enemies/BlobWobble.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The wobble rests while no frame is drawn; the first drawn frame shows the body as if it never had.
TEST(BlobWobbleTest, TheFirstDrawnFrameAfterUndrawnOnesShowsTheSameShape) {
    Engine always{EngineSettings{{}, 3}};
    Engine resting{EngineSettings{{}, 3}};
    resting.SetFramesDrawn(false);
    Transform& seen = always.CreateObject("Body").AddComponent<BlobWobble>().GetTransform();
    Transform& unseen = resting.CreateObject("Body").AddComponent<BlobWobble>().GetTransform();
    always.Run(37, kFrame);
    resting.Run(37, kFrame);
    const Vec3 unshaped{1, 1, 1};
    EXPECT_EQ(unseen.LocalScale(), unshaped) << "nothing shaped an undrawn body";

    resting.SetFramesDrawn(true);
    always.Step(kFrame);
    resting.Step(kFrame);
    EXPECT_EQ(unseen.LocalScale(), seen.LocalScale());
    EXPECT_NE(seen.LocalScale(), unshaped);
}

}  // namespace
