/*
 * Checks CurvedPath, a chain of cubic Bezier segments read by a fraction of its length, and
 * PathHolder, which places such a path in the world. Two shared shapes feed most cases: a straight
 * rail with bunched controls, where the right answer is a plain lerp, and an uneven arch measured
 * against a Bezier formula written out here. From there the tests move to directions, fractions
 * outside 0 to 1, the holder's transform, reading from JSON and incomplete point lists. Points are
 * compared by distance, within tolerances that allow for a length table built from samples.
 */
#include "platform/engine/CurvedPath.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testing::HasSubstr;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    // The comparison is strict, so a tolerance of 0 would fail even on identical points. A miss is
    // recorded without ending the test, which lets the loops below report each bad fraction in one
    // run.
    EXPECT_LT(Distance(actual, expected), tolerance) << "actual (" << actual.x << ", " << actual.y << ", " << actual.z
                                                     << "), expected (" << expected.x << ", " << expected.y << ", "
                                                     << expected.z << ")";
}

// Ten units along x with both controls bunched near the start: the Bezier parameter runs slowly
// there and fast at the end, so only an arc-length table turns it into linear interpolation.
CurvedPath UnevenStraightRail() { return CurvedPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {10, 0, 0}}); }

// An arch whose controls pull the curve hard near the start and gently near the end.
const std::vector<Vec3> kUnevenArch = {{0, 0, 0}, {0.2f, 3, 0}, {1, 3, 0}, {10, 0, 0}};

Vec3 Bezier(const std::vector<Vec3>& p, float u) {
    const float v = 1 - u;
    return v * v * v * p[0] + 3 * v * v * u * p[1] + 3 * v * u * u * p[2] + u * u * u * p[3];
}

// The distance along the curve from each of the points at 0, 0.1, ..., 0.9 to the next, walked in
// fine steps so that the bend between two points is not cut short.
std::vector<float> TenthSteps(auto pointAt) {
    constexpr int kWalk = 100;
    std::vector<float> steps;
    for (int k = 0; k < 10; ++k) {
        float walked = 0;
        for (int i = 0; i < kWalk; ++i) {
            // The cast keeps i / kWalk from being an integer division, which would give 0 for each
            // i below 100. With k = 3 and i = 50 the walk stands at 0.1 * 3.5 = 0.35.
            const float from = 0.1f * (k + static_cast<float>(i) / kWalk);
            const float to = 0.1f * (k + static_cast<float>(i + 1) / kWalk);
            walked += Distance(pointAt(from), pointAt(to));
        }
        steps.push_back(walked);
    }
    return steps;
}

}  // namespace

TEST(CurvedPathTest, RailRunsFromTheFirstAnchorToTheLastAcrossSegments) {
    // Ten units along x, then five along z.
    const CurvedPath rail({{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}, {10, 0, 1}, {10, 0, 4}, {10, 0, 5}});
    // Neighbouring segments share an anchor, so n segments take 3n + 1 points: seven points make
    // two.
    EXPECT_EQ(rail.SegmentCount(), 2u);
    EXPECT_NEAR(rail.Length(), 15, 1e-3f);
    ExpectNear(rail.PointAtFraction(0), {0, 0, 0}, 1e-5f);
    ExpectNear(rail.PointAtFraction(1), {10, 0, 5}, 1e-5f);
    ExpectNear(rail.PointAtFraction(2.0f / 3.0f), {10, 0, 0}, 1e-3f);
    // 0.8 of 15 units is 12, two units past the corner at 10, so the point lies at z = 2 on the
    // second segment.
    ExpectNear(rail.PointAtFraction(0.8f), {10, 0, 2}, 1e-3f);
    ExpectNear(rail.DirectionAtFraction(0.8f), {0, 0, 1}, 1e-4f);
}

TEST(CurvedPathTest, StraightSegmentIsLinearInterpolationWhateverItsControls) {
    const CurvedPath rail = UnevenStraightRail();
    EXPECT_NEAR(rail.Length(), 10, 1e-3f);
    // The fractions between the ends are the telling ones, since a path that ignored arc length
    // would still get 0 and 1 right.
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 0.9f, 1.0f}) {
        SCOPED_TRACE(t);
        ExpectNear(rail.PointAtFraction(t), Lerp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, t), 2e-3f);
    }
}

TEST(CurvedPathTest, EqualStepsOfTheFractionAreEqualDistancesOnAnUnevenCurve) {
    const CurvedPath arch(kUnevenArch);
    const std::vector<float> raw = TenthSteps([](float u) { return Bezier(kUnevenArch, u); });
    // Proves first that equal steps of the raw parameter cover clearly unequal distances. On an
    // even curve the check on the path would pass without any arc-length correction, so the test
    // stops here if the arch is too tame.
    ASSERT_GT(*std::max_element(raw.begin(), raw.end()) / *std::min_element(raw.begin(), raw.end()), 1.5f)
        << "the arch must be uneven for the test to mean anything";

    const std::vector<float> steps = TenthSteps([&](float t) { return arch.PointAtFraction(t); });
    const auto [shortest, longest] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*longest / *shortest, 1.002f);
    // The ratio above shows only that the steps agree with each other. This ties them to the
    // reported length, within 0.2 % of it.
    EXPECT_NEAR(*shortest, arch.Length() / 10, 2e-3f * arch.Length());
}

TEST(CurvedPathTest, DirectionFollowsTheTangentEvenWhereAControlSitsOnItsAnchor) {
    const CurvedPath arch(kUnevenArch);
    // At its ends a cubic Bezier points along the line between the anchor and the neighbouring
    // control: (0.2, 3, 0) at the start of the arch and (9, -3, 0) at its end.
    ExpectNear(arch.DirectionAtFraction(0), (kUnevenArch[1] - kUnevenArch[0]).Normalized(), 1e-4f);
    ExpectNear(arch.DirectionAtFraction(1), (kUnevenArch[3] - kUnevenArch[2]).Normalized(), 1e-4f);

    // With each control on its anchor the derivative is zero at both ends and cannot be
    // normalized. The direction must then come from how the curve leaves or reaches the anchor,
    // here along +x.
    const CurvedPath pinned({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}});
    ExpectNear(pinned.DirectionAtFraction(0), {1, 0, 0}, 1e-4f);
    ExpectNear(pinned.DirectionAtFraction(1), {1, 0, 0}, 1e-4f);
}

TEST(CurvedPathTest, EndOfPathModesFoldFractionsOutsideTheRail) {
    struct Case {
        EndOfPath mode;
        float t;
        float fraction;
        float heading;  // +1 travelling towards the end, -1 back towards the start
    };
    // A Loop fraction of exactly 1 stays on the end while 2 wraps to the start, so a single
    // finished run rests on the last anchor. Reverse mirrors each odd lap, so 1.2 reads as 0.8
    // heading back and 2.3 as 0.3 heading forward again. Stop clamps the position but keeps the
    // forward heading.
    const Case cases[] = {
        {EndOfPath::Loop, 0.4f, 0.4f, 1},      {EndOfPath::Loop, 1.0f, 1.0f, 1},
        {EndOfPath::Loop, 1.25f, 0.25f, 1},    {EndOfPath::Loop, 2.0f, 0.0f, 1},
        {EndOfPath::Loop, -0.25f, 0.75f, 1},   {EndOfPath::Reverse, 0.4f, 0.4f, 1},
        {EndOfPath::Reverse, 1.0f, 1.0f, 1},   {EndOfPath::Reverse, 1.2f, 0.8f, -1},
        {EndOfPath::Reverse, 2.3f, 0.3f, 1},   {EndOfPath::Reverse, -0.2f, 0.2f, -1},
        {EndOfPath::Stop, 0.4f, 0.4f, 1},      {EndOfPath::Stop, 1.5f, 1.0f, 1},
        {EndOfPath::Stop, -1.0f, 0.0f, 1},
    };
    const CurvedPath rail = UnevenStraightRail();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " t " << c.t);
        // The rail is ten units along x, so the folded fraction times ten is the expected x.
        ExpectNear(rail.PointAtFraction(c.t, c.mode), {10 * c.fraction, 0, 0}, 2e-3f);
        ExpectNear(rail.DirectionAtFraction(c.t, c.mode), {c.heading, 0, 0}, 1e-4f);
    }
}

TEST(CurvedPathTest, HolderPlacesItsRailThroughItsTransform) {
    Engine engine;
    GameObject& rig = engine.CreateObject("Rig");
    rig.GetTransform().SetPosition({5, 0, 0});
    rig.GetTransform().SetRotation(Quat::AngleAxis(90, Vec3::Up()));
    rig.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& railObject = engine.CreateObject("Rail", &rig);
    PathHolder& holder = railObject.AddComponent<PathHolder>();
    holder.path = UnevenStraightRail();

    // Local +x is world -z after the quarter turn about y; the scale doubles the length.
    ExpectNear(holder.WorldPointAtFraction(0), {5, 0, 0}, 1e-4f);
    // Half of the ten-unit rail is 5, doubled by the scale to 10 and turned onto -z from the rig's
    // x = 5.
    ExpectNear(holder.WorldPointAtFraction(0.5f), {5, 0, -10}, 1e-2f);
    // Reverse folds 1.25 to 0.75, which is 7.5 local units and 15 in the world.
    ExpectNear(holder.WorldPointAtFraction(1.25f, EndOfPath::Reverse), {5, 0, -15}, 1e-2f);
    // The direction keeps unit length although the holder is scaled by two.
    ExpectNear(holder.WorldDirectionAtFraction(0.5f), {0, 0, -1}, 1e-4f);
}

TEST(CurvedPathTest, ReadsPointsFromDataAndNamesTheBadField) {
    const nlohmann::json good = nlohmann::json::parse(R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [10, 0, 0]]})");
    const CurvedPath rail = CurvedPath::FromData(DataReader(good, "Levels/Level_1.json", "rail"));
    EXPECT_NEAR(rail.Length(), 10, 1e-3f);
    ExpectNear(rail.PointAtFraction(0.5f), {5, 0, 0}, 2e-3f);

    struct Case {
        const char* json;
        const char* field;
    };
    // Points are missing, too few, too many for one segment yet too few for two, or one of them is
    // short a coordinate. Only the last kind names an index, because there the list has a valid
    // size and a single entry is at fault.
    const Case cases[] = {
        {R"({})", "'rail.points'"},
        {R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0, 0]]})", "'rail.points'"},
        {R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0], [4, 0, 0]]})", "'rail.points'"},
        {R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0], [3, 0, 0]]})", "'rail.points[2]'"},
        {R"({"points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0]], "samplesPerSegment": 0})",
         "'rail.samplesPerSegment'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json json = nlohmann::json::parse(c.json);
        try {
            CurvedPath::FromData(DataReader(json, "Levels/Level_1.json", "rail"));
            // Reached only when nothing was thrown; without it, accepted bad data would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const DataError& error) {
            EXPECT_THAT(error.what(), HasSubstr("Levels/Level_1.json"));
            EXPECT_THAT(error.what(), HasSubstr(c.field));
        }
    }
}

TEST(CurvedPathTest, PointListWithAPartSegmentKeepsTheWholeOnesAndSaysSo) {
    LogCapture log;
    const CurvedPath rail({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {10, 0, 0}, {11, 0, 0}, {12, 0, 0}});
    // Four of the six points form a segment and two are left over. The constructor logs this and
    // carries on, where FromData throws for a wrong count.
    EXPECT_TRUE(log.Contains("6 points")) << log.All();
    EXPECT_EQ(rail.SegmentCount(), 1u);
    EXPECT_NEAR(rail.Length(), 10, 1e-3f);

    // A path without points still answers: its length is 0, and both point and direction are the
    // zero vector, so callers cannot count on a unit direction here.
    const CurvedPath empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.PointAtFraction(0.5f), Vec3::Zero());
    EXPECT_EQ(empty.DirectionAtFraction(0.5f), Vec3::Zero());
}
