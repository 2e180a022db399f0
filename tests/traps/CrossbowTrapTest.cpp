#include "traps/CrossbowTrap.h"

#include "traps/ArrowObject.h"
#include "TrapScene.h"

#include <algorithm>
#include <vector>

namespace {

class CrossbowTrapTest : public TrapScene {
protected:
    std::vector<ArrowObject*> Arrows() {
        std::vector<ArrowObject*> arrows;
        for (std::size_t i = 0; i < engine.CurrentScene().RootCount(); ++i) {
            GameObject& root = engine.CurrentScene().Root(i);
            if (auto* arrow = root.GetComponent<ArrowObject>(); arrow && !root.IsDestroyRequested()) arrows.push_back(arrow);
        }
        return arrows;
    }
};

TEST_F(CrossbowTrapTest, LoadsAnArrowWhenItStartsAndPopsItIn) {
    CrossbowTrap& crossbow = PlaceTrap<CrossbowTrap>("CrossbowTrap", {}, {3, 0, 2}, 30);
    crossbow.SetSpeed(0);
    Frames(1);
    ASSERT_EQ(Arrows().size(), 1u);
    ArrowObject& arrow = *crossbow.activeArrow;
    EXPECT_EQ(Arrows()[0], &arrow);
    EXPECT_LT(Distance(arrow.GetTransform().Position(), crossbow.arrowPosition->GetTransform().Position()), 1e-4f);
    // Laid across the stock: its forward is the crossbow's left.
    const Quat expected = Quat::Euler({0, 30 - 90, 90});
    EXPECT_GT(std::abs(Dot(arrow.GetTransform().Rotation(), expected)), 0.9999f);
    EXPECT_LT(Distance(arrow.GetTransform().Forward(), -crossbow.GetTransform().Right()), 1e-4f);
    EXPECT_LT(arrow.GetTransform().LocalScale().x, 0.5f);
    EXPECT_FALSE(arrow.IsActive());

    Seconds(0.3f);
    EXPECT_NEAR(arrow.GetTransform().LocalScale().x, 1, 1e-5f);
}

TEST_F(CrossbowTrapTest, ItsAnimationShootsThenReloadsOncePerCycle) {
    CrossbowTrap& crossbow = PlaceTrap<CrossbowTrap>("CrossbowTrap");
    crossbow.SetSpeed(4);  // twice the authored pace
    EXPECT_FLOAT_EQ(crossbow.animator->playbackSpeed, 2);
    Frames(1);
    ArrowObject* first = crossbow.activeArrow.Get();
    ASSERT_NE(first, nullptr);

    Seconds(1);  // one cycle of the 2 s clip
    EXPECT_TRUE(first->IsActive());
    ASSERT_TRUE(crossbow.activeArrow);
    EXPECT_NE(crossbow.activeArrow.Get(), first);
    EXPECT_FALSE(crossbow.activeArrow->IsActive());
    // The shot arrow flies on towards the crossbow's left.
    EXPECT_LT(first->GetTransform().Position().x, -1);
}

// The crossbow keeps its arrows: an arrow loaded again after an earlier flight must sit still on the
// stock, unshot and sharp, exactly like a new one, and the crowd of arrows must stay small.
TEST_F(CrossbowTrapTest, ReloadedArrowsAreReusedAndStartLikeNewOnes) {
    CrossbowTrap& crossbow = PlaceTrap<CrossbowTrap>("CrossbowTrap");
    crossbow.SetSpeed(4);  // a shot a second
    Frames(1);
    std::vector<ArrowObject*> seen;
    int reloads = 0;
    ArrowObject* loaded = crossbow.activeArrow.Get();
    for (int frame = 0; frame < static_cast<int>(12 / kStep); ++frame) {
        Frames(1);
        ArrowObject* now = crossbow.activeArrow.Get();
        if (now == loaded || !now) continue;
        loaded = now;
        ++reloads;
        if (std::find(seen.begin(), seen.end(), now) == seen.end()) seen.push_back(now);
        SCOPED_TRACE(testing::Message() << "reload " << reloads);
        EXPECT_TRUE(now->Owner().ActiveInHierarchy());
        EXPECT_FALSE(now->IsActive());
        EXPECT_FALSE(now->IsStopped());
        EXPECT_EQ(now->Owner().Tag(), "Axe");
        EXPECT_LT(now->GetTransform().LocalScale().x, 0.5f) << "pops in again";
        const Vec3 at = now->GetTransform().Position();
        Frames(5);
        EXPECT_LT(Distance(now->GetTransform().Position(), at), 1e-4f) << "a loaded arrow stays on the stock";
    }
    EXPECT_GE(reloads, 10);
    EXPECT_LE(seen.size(), 4u) << "spent arrows come back for reloading";
    EXPECT_LE(Arrows().size(), 4u);
}

}  // namespace
