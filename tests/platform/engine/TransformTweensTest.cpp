/*
 * Checks tweens bound to transforms: they advance inside the engine's frames and end when their
 * object is destroyed.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/TransformTweens.h"

#include <gtest/gtest.h>

namespace {

TEST(TransformTweensTest, TweensRunInTheFrameAndDieWithTheirObject) {
    Engine engine;
    GameObject& coin = engine.CreateObject("Coin");
    GameObject& child = engine.CreateObject("Child", &coin);
    bool completed = false;
    DoMove(engine.Tweens(), coin.GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    DoScale(engine.Tweens(), child.GetTransform(), 0.0f, 0.5f).SetDelay(0.5f);
    // Thirty frames make half a second, so the linear move stands at 5 and the delay is only just
    // running out.
    engine.Run(30, 1.0f / 60);
    EXPECT_NEAR(coin.GetTransform().Position().x, 5, 0.01);
    EXPECT_NEAR(child.GetTransform().LocalScale().x, 1, 1e-6);  // still in its delay
    // One frame more than needed, since summed float steps of 1/60 can fall just short of a
    // second.
    engine.Run(31, 1.0f / 60);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(coin.GetTransform().Position().x, 10);
    EXPECT_FLOAT_EQ(child.GetTransform().LocalScale().x, 0);

    // A tween whose object is destroyed stops writing (the transform would be freed memory).
    GameObject& doomed = engine.CreateObject("Doomed");
    // Endless loops never finish by themselves, so a count of 0 below can only come from the
    // destroy.
    DoLocalMove(engine.Tweens(), doomed.GetTransform(), {0, 5, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    engine.Destroy(doomed);
    engine.Run(5, 1.0f / 60);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0);
}

}  // namespace
