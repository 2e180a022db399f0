#pragma once
#include "enemies/SplatEffect.h"
#include "platform/engine/Math.h"
#include "platform/engine/RootPool.h"

#include <string>

class Engine;

// The splats of the lane, reused: a kill takes one and its fade-out hands it back, so a flood of
// kills builds no objects. Copies are scene roots, like the splats they stand for.
class SplatPool {
public:
    static constexpr int kCapacity = 64;
    static constexpr int kMostKept = 2000;

    SplatPool(Engine& engine, std::string templatePath)
        : copies(engine, std::move(templatePath), kCapacity, kMostKept,
                 [this](SplatEffect& splat) { splat.onFaded = copies.ReturnHook(); }) {}

    const std::string& TemplatePath() const { return copies.TemplatePath(); }
    // A splat shown at `position`; nullptr when the template cannot be built.
    SplatEffect* Show(Vec3 position) { return copies.Take(position, Quat::Identity()); }

    int CountInactive() const { return copies.CountInactive(); }
    int CountAll() const { return copies.CountAll(); }

private:
    RootPool<SplatEffect> copies;
};
