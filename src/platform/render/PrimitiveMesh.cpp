#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Facets round an axis and rings from pole to pole. Segments are a multiple of 4 and rings even, so
// every shape reaches its box on each axis.
struct Tessellation {
    int segments;
    int rings;
    int tube;  // the ring's cross-section, a multiple of 4
};

// Enough facets to read round at phone sizes while staying cheap for a crowd of blobs.
constexpr Tessellation kFull{16, 10, 12};
constexpr Tessellation kCoarse{8, 6, 8};

class MeshBuilder {
public:
    uint16_t Vertex(Vec3 position, Vec3 normal, Vec2 uv) {
        mesh.vertices.push_back({position, normal.Normalized(), uv, paint});
        return static_cast<uint16_t>(mesh.vertices.size() - 1);
    }
    // The colour of the vertices added from now on.
    void Paint(Color color) { paint = color; }

    // Adds the triangle wound so that it faces the way its corners' normals point.
    void Triangle(uint16_t a, uint16_t b, uint16_t c) {
        const MeshVertex& va = mesh.vertices[a];
        const MeshVertex& vb = mesh.vertices[b];
        const MeshVertex& vc = mesh.vertices[c];
        const Vec3 face = Cross(vb.position - va.position, vc.position - va.position);
        if (face.SquaredLength() < 1e-12f) return;  // a pole's sliver: nothing to draw
        const Vec3 outward = va.normal + vb.normal + vc.normal;
        if (Dot(face, outward) >= 0) {
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
        } else {
            mesh.indices.insert(mesh.indices.end(), {a, c, b});
        }
    }

    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    MeshData Take() { return std::move(mesh); }

private:
    MeshData mesh;
    Color paint = Color::White();
};

Vec3 Ring(float angle, float radius, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

float Angle(int segment, int segments) { return 2 * kPi * static_cast<float>(segment) / static_cast<float>(segments); }

void AddBox(MeshBuilder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        // Two axes across the face, so corners are n/2 +- u/2 +- v/2.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = Cross(n, u);
        uint16_t corner[4];
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = n * 0.5f + u * (signs[i][0] * 0.5f) + v * (signs[i][1] * 0.5f);
            corner[i] = b.Vertex(p, n, {signs[i][0] * 0.5f + 0.5f, signs[i][1] * 0.5f + 0.5f});
        }
        b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
}

// A point of a curved surface, before the builder paints it.
struct Surface {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// A grid of (rows + 1) x (columns + 1) vertices from `at(row, column)`, joined by quads. The first and
// last columns meet, each with its own texture coordinate.
template <typename At>
void AddGrid(MeshBuilder& b, int rows, int columns, At at) {
    std::vector<uint16_t> previous, current;
    for (int row = 0; row <= rows; ++row) {
        current.clear();
        for (int column = 0; column <= columns; ++column) {
            const Surface v = at(row, column);
            current.push_back(b.Vertex(v.position, v.normal, v.uv));
        }
        if (row > 0) {
            for (int c = 0; c < columns; ++c) b.Quad(previous[c], previous[c + 1], current[c + 1], current[c]);
        }
        std::swap(previous, current);
    }
}

float Fraction(int i, int n) { return static_cast<float>(i) / static_cast<float>(n); }

void AddSphere(MeshBuilder& b, Tessellation cut) {
    AddGrid(b, cut.rings, cut.segments, [cut](int ring, int s) {
        const float theta = kPi * Fraction(ring, cut.rings);
        const float angle = Angle(s, cut.segments);
        const Vec3 normal = Ring(angle, std::sin(theta), std::cos(theta));
        return Surface{normal * 0.5f, normal, {Fraction(s, cut.segments), Fraction(ring, cut.rings)}};
    });
}

// Rounded ends a quarter high each on a straight middle half: the equator ring is doubled, once at
// the top of the middle and once at its bottom.
void AddCapsule(MeshBuilder& b, Tessellation cut) {
    const int half = cut.rings / 2;
    AddGrid(b, cut.rings + 1, cut.segments, [cut, half](int ring, int s) {
        const float theta = kPi * Fraction(ring <= half ? ring : ring - 1, cut.rings);
        const float offset = ring <= half ? 0.25f : -0.25f;
        const float angle = Angle(s, cut.segments);
        const Vec3 position = Ring(angle, 0.5f * std::sin(theta), 0.25f * std::cos(theta) + offset);
        // An end is half a flattened sphere (semi-axes 0.5, 0.25, 0.5).
        const Vec3 normal = Ring(angle, std::sin(theta), 2 * std::cos(theta)).Normalized();
        return Surface{position, normal, {Fraction(s, cut.segments), position.y + 0.5f}};
    });
}

void AddCap(MeshBuilder& b, Tessellation cut, float y, float normalY) {
    const uint16_t centre = b.Vertex({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
    uint16_t previous = 0;
    for (int s = 0; s <= cut.segments; ++s) {
        const float angle = Angle(s, cut.segments);
        const uint16_t index =
            b.Vertex(Ring(angle, 0.5f, y), {0, normalY, 0}, {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
        if (s > 0) b.Triangle(centre, previous, index);
        previous = index;
    }
}

void AddCylinder(MeshBuilder& b, Tessellation cut) {
    for (int s = 0; s < cut.segments; ++s) {
        const float a0 = Angle(s, cut.segments), a1 = Angle(s + 1, cut.segments);
        const float u0 = Fraction(s, cut.segments), u1 = Fraction(s + 1, cut.segments);
        const uint16_t bottom0 = b.Vertex(Ring(a0, 0.5f, -0.5f), Ring(a0, 1, 0), {u0, 0});
        const uint16_t bottom1 = b.Vertex(Ring(a1, 0.5f, -0.5f), Ring(a1, 1, 0), {u1, 0});
        const uint16_t top1 = b.Vertex(Ring(a1, 0.5f, 0.5f), Ring(a1, 1, 0), {u1, 1});
        const uint16_t top0 = b.Vertex(Ring(a0, 0.5f, 0.5f), Ring(a0, 1, 0), {u0, 1});
        b.Quad(bottom0, bottom1, top1, top0);
    }
    AddCap(b, cut, 0.5f, 1);
    AddCap(b, cut, -0.5f, -1);
}

void AddCone(MeshBuilder& b, Tessellation cut) {
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    for (int s = 0; s < cut.segments; ++s) {
        const float a0 = Angle(s, cut.segments), a1 = Angle(s + 1, cut.segments);
        const float mid = (a0 + a1) * 0.5f;
        const uint16_t base0 = b.Vertex(Ring(a0, 0.5f, -0.5f), Ring(a0, 1, 0.5f), {Fraction(s, cut.segments), 0});
        const uint16_t base1 = b.Vertex(Ring(a1, 0.5f, -0.5f), Ring(a1, 1, 0.5f), {Fraction(s + 1, cut.segments), 0});
        const uint16_t tip = b.Vertex({0, 0.5f, 0}, Ring(mid, 1, 0.5f), {Fraction(2 * s + 1, 2 * cut.segments), 1});
        b.Triangle(base0, base1, tip);
    }
    AddCap(b, cut, -0.5f, -1);
}

void AddDisc(MeshBuilder& b, Tessellation cut) {
    AddCap(b, cut, 0, 1);
    AddCap(b, cut, 0, -1);
}

void AddTorus(MeshBuilder& b, Tessellation cut) {
    // The tube's cross-section is an ellipse 0.3 wide and 1 high, centred 0.35 from the axis.
    constexpr float kCentre = 0.35f, kHalfWidth = 0.15f, kHalfHeight = 0.5f;
    AddGrid(b, cut.segments, cut.tube, [cut](int s, int t) {
        const float angle = Angle(s, cut.segments);
        const float phi = Angle(t, cut.tube);
        const Vec3 position = Ring(angle, kCentre + kHalfWidth * std::cos(phi), kHalfHeight * std::sin(phi));
        const Vec3 normal = Ring(angle, kHalfHeight * std::cos(phi), kHalfWidth * std::sin(phi)).Normalized();
        return Surface{position, normal, {Fraction(s, cut.segments), Fraction(t, cut.tube)}};
    });
}

// A pupil as the eye once drew it from a sphere of its own: centred 0.35 in front of the ball's
// centre, half the ball across and 0.55 of it high, in the pupil's colour. Its back lies inside the
// ball.
constexpr Vec3 kPupilCentre{0, 0, 0.35f};
constexpr Vec3 kPupilScale{0.5f, 0.55f, 0.5f};
constexpr Color kPupilColor{0.08f, 0.08f, 0.1f, 1};

void AddEye(MeshBuilder& b, Tessellation ball) {
    AddSphere(b, ball);
    b.Paint(kPupilColor);
    AddGrid(b, kCoarse.rings, kCoarse.segments, [](int ring, int s) {
        const float theta = kPi * Fraction(ring, kCoarse.rings);
        const float angle = Angle(s, kCoarse.segments);
        const Vec3 normal = Ring(angle, std::sin(theta), std::cos(theta));
        // Normals of a scaled sphere scale inversely.
        return Surface{kPupilCentre + Scale(kPupilScale, normal * 0.5f),
                          Vec3{normal.x / kPupilScale.x, normal.y / kPupilScale.y, normal.z / kPupilScale.z},
                          {Fraction(s, kCoarse.segments), Fraction(ring, kCoarse.rings)}};
    });
    b.Paint(Color::White());
}

// The picture's top edge lies along +Z: upright when seen from -Z, lying down or turned (-90, 0, 0).
void AddPlane(MeshBuilder& b) {
    const Vec3 up{0, 1, 0};
    const uint16_t a = b.Vertex({-0.5f, 0, -0.5f}, up, {0, 1});
    const uint16_t c = b.Vertex({0.5f, 0, -0.5f}, up, {1, 1});
    const uint16_t d = b.Vertex({0.5f, 0, 0.5f}, up, {1, 0});
    const uint16_t e = b.Vertex({-0.5f, 0, 0.5f}, up, {0, 0});
    b.Quad(a, c, d, e);
}

}  // namespace

MeshData BuildPrimitiveMesh(Primitive primitive, MeshDetail detail) {
    MeshBuilder builder;
    const Tessellation cut = detail == MeshDetail::Coarse ? kCoarse : kFull;
    switch (primitive) {
        case Primitive::Box: AddBox(builder); break;
        case Primitive::Sphere: AddSphere(builder, cut); break;
        case Primitive::Cylinder: AddCylinder(builder, cut); break;
        case Primitive::Cone: AddCone(builder, cut); break;
        case Primitive::Disc: AddDisc(builder, cut); break;
        case Primitive::Torus: AddTorus(builder, cut); break;
        case Primitive::Capsule: AddCapsule(builder, cut); break;
        case Primitive::Plane: AddPlane(builder); break;
        case Primitive::Eye: AddEye(builder, cut); break;
    }
    return builder.Take();
}
