#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"

// The renderer's built-in shapes; everything in the world is made of these.
enum class Primitive { Box, Sphere, Cylinder, Cone, Disc, Torus, Capsule, Plane };

// Draws one primitive with a material at its object's transform. Disabled = not drawn.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(Primitive mesh, MaterialRef material) : mesh(mesh), material(std::move(material)) {}

    Primitive mesh = Primitive::Box;
    MaterialRef material;

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = overrides; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { overrides = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return overrides; }

private:
    MaterialPropertyBlock overrides;
};
