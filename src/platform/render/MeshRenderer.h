#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"

// The renderer's built-in shapes; everything in the world is made of these.
//
// Every primitive fills the unit cube centred on its object's origin, so an object's scale is the
// size of the box around its shape. Shapes with an axis have it along +Y:
//   Box       the cube itself
//   Sphere    diameter 1
//   Cylinder  diameter 1, from y -0.5 to +0.5, flat caps
//   Cone      base of diameter 1 at y -0.5, tip at y +0.5
//   Capsule   diameter 1, from y -0.5 to +0.5 with rounded ends a quarter high each; scale it
//             (d, 2d, d) for round ends of diameter d
//   Torus     a ring round +Y: outer diameter 1, hole diameter 0.4, 1 high (scale y for a flat ring)
//   Disc      diameter 1 in the XZ plane at y 0, no thickness, seen from both sides
//   Plane     a 1 x 1 square in the XZ plane at y 0 facing +Y, seen from that side only, its
//             picture's top edge along +Z; turned (-90, 0, 0) it stands upright facing -Z with its
//             picture the right way up
//   Eye       an eyeball: a white sphere of diameter 1 with a dark pupil bulging 0.1 out of its
//             front (+Z), one mesh so a face needs one instance per eye; the pupil stays coarse
enum class Primitive { Box, Sphere, Cylinder, Cone, Disc, Torus, Capsule, Plane, Eye };

constexpr int kPrimitiveCount = 9;

// Draws one primitive with a material at its object's transform. Disabled = not drawn.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() { MarkDrawable(); }
    MeshRenderer(Primitive mesh, MaterialRef material) : mesh(mesh), material(std::move(material)) { MarkDrawable(); }

    Primitive mesh = Primitive::Box;
    MaterialRef material;

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = overrides; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { overrides = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return overrides; }

private:
    MaterialPropertyBlock overrides;
};
