/*
 * Builds each primitive mesh at full and coarse detail and checks its geometry against a table of
 * expected boxes. Most tests walk the same list of shape and detail pairs, rebuild the mesh for
 * each and examine its vertices or its triangles three indices at a time. They cover size and
 * normals, winding, closed surfaces and the saving of the coarse versions. The eye, a ball and a
 * pupil in one mesh, gets a test of its own that tells the two apart by vertex colour.
 */
#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Shape {
    Primitive primitive;
    const char* name;
    Vec3 extent;   // size of the box around the shape
    // Open shapes are skipped by the watertight test, since their rims have edges with a triangle
    // on one side only.
    bool closed;   // a watertight surface
    Vec3 centre{};  // of the box around the shape
};

const Shape kShapes[] = {
    {Primitive::Box, "Box", {1, 1, 1}, true},
    {Primitive::Sphere, "Sphere", {1, 1, 1}, true},
    {Primitive::Cylinder, "Cylinder", {1, 1, 1}, true},
    {Primitive::Cone, "Cone", {1, 1, 1}, true},
    {Primitive::Capsule, "Capsule", {1, 1, 1}, true},
    {Primitive::Torus, "Torus", {1, 1, 1}, true},
    {Primitive::Disc, "Disc", {1, 0, 1}, false},
    {Primitive::Plane, "Plane", {1, 0, 1}, false},
    // The pupil bulges 0.1 out of the ball's front.
    {Primitive::Eye, "Eye", {1, 1, 1.1f}, true, {0, 0, 0.05f}},
};

// With a half-depth of 0.25 the pupil reaches z = 0.6, while the ball's back is at -0.5. That
// gives the eye's extent of 1.1 and its centre of 0.05 in the table.
constexpr Vec3 kPupilCentre{0, 0, 0.35f};

// Red is 0.08 on the pupil and 1 on the white, so the threshold lies well clear of both.
bool IsPupil(const MeshVertex& v) { return v.color.r < 0.5f; }

// Which way is "out" at a point on the surface: from the centre, or for the ring from the middle of
// its tube, or for an eye's pupil from the pupil's centre.
Vec3 Outward(Primitive primitive, Vec3 p, bool pupil = false) {
    // The results are not normalised; the caller uses only the sign of a dot product with them.
    if (primitive == Primitive::Eye && pupil) return p - kPupilCentre;
    if (primitive == Primitive::Torus) {
        // The middle of the tube runs 0.35 from the Y axis. At (0.5, 0, 0) outward is (0.15, 0,
        // 0), while at (0.2, 0, 0) on the inner side it is (-0.15, 0, 0), towards the hole.
        const Vec3 radial = Vec3{p.x, 0, p.z}.Normalized() * 0.35f;
        return p - radial;
    }
    // Measured from the nearest point of the axis segment between y = -0.25 and 0.25. On the
    // straight side y drops out; at y = 0.4 on a cap 0.15 is left.
    if (primitive == Primitive::Capsule) return {p.x, p.y - std::clamp(p.y, -0.25f, 0.25f), p.z};
    return p;
}

// Every shape at every detail.
struct Cut {
    Shape shape;
    MeshDetail detail;
};

std::vector<Cut> AllCuts() {
    std::vector<Cut> cuts;
    for (const Shape& shape : kShapes) {
        // Nine shapes at two details make 18 cuts. A shape added to the table is picked up by
        // every test that walks this list.
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse}) cuts.push_back({shape, detail});
    }
    return cuts;
}

std::string Name(const Cut& cut) { return std::string(cut.shape.name) + (cut.detail == MeshDetail::Full ? " full" : " coarse"); }

TEST(PrimitiveMeshTest, EveryShapeFillsItsUnitCubeWithUnitOutwardNormals) {
    for (const auto& [shape, detail] : AllCuts()) {
        SCOPED_TRACE(Name({shape, detail}));
        const MeshData mesh = BuildPrimitiveMesh(shape.primitive, detail);
        // Later steps take the indices in threes, so an empty or ragged list stops the test here.
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both corners whatever its position.
        Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : mesh.vertices) {
            low = {std::min(low.x, v.position.x), std::min(low.y, v.position.y), std::min(low.z, v.position.z)};
            high = {std::max(high.x, v.position.x), std::max(high.y, v.position.y), std::max(high.z, v.position.z)};
            EXPECT_NEAR(v.normal.Length(), 1, 1e-4f);
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
        }
        const Vec3 size = high - low;
        EXPECT_NEAR(size.x, shape.extent.x, 1e-4f);
        EXPECT_NEAR(size.y, shape.extent.y, 1e-4f);
        EXPECT_NEAR(size.z, shape.extent.z, 1e-4f);
        // Size alone would accept a shifted mesh, so the middle of the box is compared as well.
        EXPECT_NEAR(((low + high) * 0.5f - shape.centre).Length(), 0, 1e-4f) << "centred where the table says";
        for (std::size_t i = 0; i < mesh.indices.size(); ++i) ASSERT_LT(mesh.indices[i], mesh.vertices.size());
    }
}

TEST(PrimitiveMeshTest, TrianglesFaceOutOfTheShapeAndAgreeWithTheirNormals) {
    for (const auto& [shape, detail] : AllCuts()) {
        SCOPED_TRACE(Name({shape, detail}));
        const MeshData mesh = BuildPrimitiveMesh(shape.primitive, detail);
        int up = 0, down = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            // The cross product follows the winding: swapping two corners reverses it. This
            // direction, not the stored normals, tells which way the triangle faces.
            const Vec3 face = Cross(b.position - a.position, c.position - a.position).Normalized();
            ASSERT_GT(face.SquaredLength(), 0) << "degenerate triangle " << i / 3;
            const Vec3 centroid = (a.position + b.position + c.position) / 3;
            // Disc and plane are flat and contain the origin, so outward from the centre means
            // nothing for them. Their triangles are counted by whether they face up or down
            // instead.
            if (shape.extent.y == 0) {
                (face.y > 0 ? up : down) += 1;
                EXPECT_NEAR(std::abs(face.y), 1, 1e-4f);
            } else {
                // Testing one corner's colour is enough, because ball and pupil share no vertices
                // and a triangle belongs wholly to one of them.
                EXPECT_GT(Dot(face, Outward(shape.primitive, centroid, IsPupil(a))), 0) << "triangle " << i / 3 << " faces inwards";
            }
            // The sum stands in for the average normal; its length does not matter as only the
            // sign is tested.
            EXPECT_GT(Dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3 << " against its normals";
        }
        if (shape.primitive == Primitive::Plane) {
            EXPECT_EQ(down, 0) << "one-sided, facing +Y";
        }
        if (shape.primitive == Primitive::Disc) {
            EXPECT_EQ(up, down) << "seen from both sides";
        }
    }
}

// Welded by position, a closed shape's every edge is walked once each way: no holes, no flipped
// patches.
TEST(PrimitiveMeshTest, ClosedShapesAreWatertight) {
    for (const auto& [shape, detail] : AllCuts()) {
        if (!shape.closed) continue;
        SCOPED_TRACE(Name({shape, detail}));
        const MeshData mesh = BuildPrimitiveMesh(shape.primitive, detail);
        // Vertices at the same place may be stored several times with different normals or texture
        // coordinates, so indices cannot be compared directly. Rounding to steps of 0.0001 welds
        // them: 0.25 and 0.25003 both become 2500.
        auto key = [&](uint16_t index) {
            const Vec3 p = mesh.vertices[index].position;
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        using Point = decltype(key(0));
        // Counts how often each edge is walked from one point to another; the two directions are
        // separate entries.
        std::map<std::pair<Point, Point>, int> directed;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            for (int e = 0; e < 3; ++e) {
                const Point from = key(mesh.indices[i + e]);
                // The remainder closes the triangle: for e = 2 the edge runs from the third corner
                // back to the first.
                const Point to = key(mesh.indices[i + (e + 1) % 3]);
                // An edge whose ends weld into one point has no direction and separates no
                // triangles, so it is left out.
                if (from != to) ++directed[{from, to}];
            }
        }
        int faults = 0;
        for (const auto& [edge, count] : directed) {
            const auto back = directed.find({edge.second, edge.first});
            // One missing triangle leaves three neighbouring edges without a way back. One flipped
            // triangle walks three edges the same way as its neighbours, giving counts of 2.
            // Either makes three faults.
            if (count != 1 || back == directed.end() || back->second != 1) ++faults;
        }
        EXPECT_EQ(faults, 0);
    }
}

TEST(PrimitiveMeshTest, CoarseRoundShapesKeepAtMostHalfTheTriangles) {
    for (const Primitive round :
         {Primitive::Sphere, Primitive::Cylinder, Primitive::Cone, Primitive::Capsule, Primitive::Torus, Primitive::Eye}) {
        const std::size_t full = BuildPrimitiveMesh(round, MeshDetail::Full).indices.size();
        const std::size_t coarse = BuildPrimitiveMesh(round, MeshDetail::Coarse).indices.size();
        // Index counts compare like triangle counts, at three each. Doubling the coarse side
        // avoids a rounding division. The eye asks for more than the others: with its pupil coarse
        // at both details, the ball's coarse version may have at most a third of the full one's
        // triangles.
        EXPECT_LE(coarse * 2, full) << static_cast<int>(round);
    }
}

// The eye is its ball in white and its pupil in the pupil's colour, each a whole shape of its own:
// a pupil vertex lies on the ellipsoid the pupil's sphere was scaled to, a white one on the ball.
TEST(PrimitiveMeshTest, EyeIsAWhiteBallWithADarkPupilInFront) {
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse}) {
        const MeshData mesh = BuildPrimitiveMesh(Primitive::Eye, detail);
        int pupil = 0, white = 0;
        for (const MeshVertex& v : mesh.vertices) {
            if (IsPupil(v)) {
                ++pupil;
                const Vec3 d = v.position - kPupilCentre;
                // Dividing by the half-axes turns the ellipsoid into a unit sphere. The pupil's
                // top, 0.275 above its centre, becomes (0, 1, 0) with length 1.
                const Vec3 unit{d.x / 0.25f, d.y / 0.275f, d.z / 0.25f};
                EXPECT_NEAR(unit.Length(), 1, 1e-4f);
                EXPECT_NEAR(v.color.r, 0.08f, 1e-6f);
                EXPECT_NEAR(v.color.b, 0.1f, 1e-6f);
            } else {
                ++white;
                EXPECT_NEAR(v.position.Length(), 0.5f, 1e-4f);
                EXPECT_EQ(v.color.r + v.color.g + v.color.b + v.color.a, 4);
                EXPECT_LE(v.position.z, 0.5f + 1e-4f);
            }
        }
        // The counts show that both spheres are there in full, with no vertex merged or dropped
        // where they meet. Only the ball follows the requested detail.
        EXPECT_EQ(white, static_cast<int>(BuildPrimitiveMesh(Primitive::Sphere, detail).vertices.size()));
        EXPECT_EQ(pupil, static_cast<int>(BuildPrimitiveMesh(Primitive::Sphere, MeshDetail::Coarse).vertices.size()))
            << "the pupil is always coarse";
    }
    for (const Primitive other : {Primitive::Box, Primitive::Sphere, Primitive::Torus}) {
        for (const MeshVertex& v : BuildPrimitiveMesh(other).vertices) {
            ASSERT_EQ(v.color.r + v.color.g + v.color.b + v.color.a, 4) << "the other shapes take their material's colour";
        }
    }
}

}  // namespace
