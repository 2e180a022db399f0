#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"

#include <memory>
#include <string>

class Engine;
class SplatEffect;

// The splats of the lane, reused: a kill takes one and its fade-out hands it back, so a flood of
// kills builds no objects. A splat taken again is switched on and starts again exactly as a new copy
// would (the same hooks at the same moments), so a seeded run plays as before. Copies are scene roots,
// like the splats they stand for; the pool must live in the same scene.
class SplatPool {
public:
    static constexpr int kCapacity = 64;
    static constexpr int kMostKept = 2000;

    SplatPool(Engine& engine, std::string templatePath);
    SplatPool(const SplatPool&) = delete;
    SplatPool& operator=(const SplatPool&) = delete;

    const std::string& TemplatePath() const { return templatePath; }
    // A splat shown at `position`; nullptr when the template cannot be built.
    SplatEffect* Show(Vec3 position);

    int CountInactive() const { return pool.CountInactive(); }
    int CountAll() const { return pool.CountAll(); }

private:
    Ref<SplatEffect> Create();
    void Return(SplatEffect& splat);

    Engine& engine;
    std::string templatePath;
    Vec3 showAt;  // where the splat being taken goes
    // Lets a splat that outlives its pool fall back to destroying itself.
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    ObjectPool<Ref<SplatEffect>> pool;
};
