/*
 * Shows splats at a given place and reuses those that have faded. Show stores the position and
 * asks the pool, which builds a copy there through Create or moves a kept one there and switches
 * it on. When the splat fades, its hook calls Return, and the release step switches the object off
 * until the next take.
 */
#include "enemies/SplatPool.h"

#include "enemies/SplatEffect.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

SplatPool::SplatPool(Engine& engine, std::string templatePath)
    : engine(engine), templatePath(std::move(templatePath)),
      pool([this] { return Create(); },
           [this](const Ref<SplatEffect>& splat) {
               if (!splat) return;
               GameObject& object = splat->Owner();
               if (object.ActiveSelf()) return;  // just built where it shows
               // Placed before its hooks run, as a new copy is.
               object.GetTransform().SetPosition(showAt);
               this->engine.StartAgainOnActivation(object);
               object.SetActive(true);
           },
           [](const Ref<SplatEffect>& splat) {
               if (splat) splat->Owner().SetActive(false);
           },
           [](const Ref<SplatEffect>& splat) {
               if (splat) splat->GetEngine().Destroy(splat->Owner());
           },
           kCapacity, kMostKept) {}

SplatEffect* SplatPool::Show(Vec3 position) {
    // Stored before Get, because Create and the take step both read the position from this member.
    showAt = position;
    for (;;) {
        // Counted before Get, which lowers the count. An empty result with none kept means the
        // build failed, so the loop ends with nullptr instead of trying for ever.
        const bool fromKept = pool.CountInactive() > 0;
        const Ref<SplatEffect> splat = pool.Get();
        // A kept splat destroyed by someone else reads empty: pass over it.
        if (splat || !fromKept) return splat.Get();
    }
}

Ref<SplatEffect> SplatPool::Create() {
    GameObject* object = engine.Instantiate(templatePath, showAt, Quat::Identity());
    if (!object) return nullptr;
    SplatEffect* splat = object->GetComponent<SplatEffect>();
    if (!splat) {
        Log::Error("splats: the root of '{}' has no splat effect", templatePath);
        engine.Destroy(*object);
        return nullptr;
    }
    // A splat can outlive this pool, so the hook holds a weak token: once it has expired, `this`
    // must not be touched and the splat's object is destroyed instead.
    splat->onFaded = [this, pool = std::weak_ptr<const int>(alive)](SplatEffect& faded) {
        if (pool.expired()) {
            faded.GetEngine().Destroy(faded.Owner());
        } else {
            Return(faded);
        }
    };
    return splat;
}

void SplatPool::Return(SplatEffect& splat) { pool.Release(Ref<SplatEffect>(splat)); }
