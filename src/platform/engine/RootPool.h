#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectPool.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Copies of one template kept as scene roots for reuse: the effects and shots that a flood of kills
// or a fast trap would otherwise build and tear down many times a second. A copy taken again is placed,
// switched on and started again exactly as a new copy would be (the same hooks at the same moments, so
// seeded play is unchanged); one handed back is switched off. T is the component on the copy's root.
// The pool belongs in the scene its copies live in; a copy destroyed elsewhere is passed over.
template <typename T>
class RootPool {
public:
    // Runs once for each new copy, for what stays with it across uses (its way back, a marker).
    using Prepare = std::function<void(T& copy)>;

    RootPool(Engine& engine, std::string templatePath, int capacity, int mostKept, Prepare prepare = {})
        : engine(engine), templatePath(std::move(templatePath)), prepare(std::move(prepare)),
          pool([this] { return Create(); }, [this](const Ref<T>& copy) { Wake(copy); },
               [](const Ref<T>& copy) {
                   if (copy) copy->Owner().SetActive(false);
               },
               [](const Ref<T>& copy) {
                   if (copy) copy->GetEngine().Destroy(copy->Owner());
               },
               capacity, mostKept) {}
    ~RootPool() {
        if (GameObject* rack = shelf.Get()) engine.Destroy(*rack);
    }
    RootPool(const RootPool&) = delete;
    RootPool& operator=(const RootPool&) = delete;

    const std::string& TemplatePath() const { return templatePath; }

    // A copy at the pose, live; nullptr when the template cannot be built.
    T* Take(Vec3 position, Quat rotation) {
        placeAt = {position, rotation};
        for (;;) {
            const bool fromKept = pool.CountInactive() > 0;
            const Ref<T> copy = pool.Get();
            if (copy || !fromKept) return copy.Get();
        }
    }

    void Return(T& copy) { pool.Release(Ref<T>(copy)); }

    // For a copy to hand itself back with: returns it here while this pool lives, and destroys it
    // once the pool is gone.
    InlineFunction<void(T&)> ReturnHook() {
        return [this, life = std::weak_ptr<const int>(alive)](T& copy) {
            if (life.expired()) {
                copy.GetEngine().Destroy(copy.Owner());
            } else {
                Return(copy);
            }
        };
    }

    int CountInactive() const { return pool.CountInactive(); }
    int CountAll() const { return pool.CountAll(); }

private:
    struct Pose {
        Vec3 position;
        Quat rotation;
    };

    Ref<T> Create() {
        GameObject* object = TakeSpare();
        if (!object) return nullptr;
        T* copy = object->GetComponent<T>();
        if (!copy) {
            Log::Error("pool: the root of '{}' lacks the pooled component", templatePath);
            engine.Destroy(*object);
            return nullptr;
        }
        if (prepare) prepare(*copy);
        return copy;
    }

    // New copies are built in batches ahead of need, a quarter of those made so far at a time, so a
    // pool that grows with play builds seldom. A spare waits under a switched-off shelf, where none of
    // its hooks has run: taking it places it and switches it on as a root, which runs them just as a
    // newly built copy's run (random draws included), at the moment it is first shown.
    GameObject* TakeSpare() {
        while (spares.empty()) {
            GameObject* rack = Shelf();
            const int batch = std::max(1, pool.CountAll() / 4);
            for (int i = 0; i < batch; ++i) {
                GameObject* spare = engine.Instantiate(templatePath, rack);
                if (!spare) return nullptr;
                spares.emplace_back(spare);
            }
        }
        GameObject* spare = spares.back().Get();
        spares.pop_back();
        if (!spare || spare->IsDestroyRequested()) return TakeSpare();  // went with its shelf's scene
        spare->GetTransform().SetPosition(placeAt.position);
        spare->GetTransform().SetRotation(placeAt.rotation);
        spare->SetParent(nullptr);
        return spare;
    }

    GameObject* Shelf() {
        if (GameObject* rack = shelf.Get(); rack && !rack->IsDestroyRequested()) return rack;
        GameObject& rack = engine.CreateObject(templatePath + " (spares)");
        rack.SetActive(false);
        shelf = &rack;
        spares.clear();
        return &rack;
    }

    void Wake(const Ref<T>& copy) {
        if (!copy) return;
        GameObject& object = copy->Owner();
        if (object.ActiveSelf()) return;  // just built where it goes
        // Placed before its hooks run, as a new copy is, and last among the roots as a new copy is:
        // drawing follows the roots, so a fresh stain goes over the older ones.
        object.SetAsLastSibling();
        object.GetTransform().SetPosition(placeAt.position);
        object.GetTransform().SetRotation(placeAt.rotation);
        engine.StartAgainOnActivation(object);
        object.SetActive(true);
    }

    Engine& engine;
    std::string templatePath;
    Prepare prepare;
    Pose placeAt;  // for the copy being taken
    Ref<GameObject> shelf;
    std::vector<Ref<GameObject>> spares;
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    ObjectPool<Ref<T>> pool;
};
