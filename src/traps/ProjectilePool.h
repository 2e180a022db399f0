#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectPool.h"

#include <optional>
#include <string>

// The callbacks every projectile pool shares: a new copy of the template, taken = switched on,
// returned = switched off, surplus = destroyed. Copies live under the pool's object so that they go
// with it and a pointer to one never outlives the pool; takers place them in world space. A template
// that cannot be built gives nullptr, which takers treat as "no projectile this time".
template <typename T>
ObjectPool<T*> MakeProjectilePool(GameObject& holder, std::string templatePath, int capacity, int maxSize) {
    Engine& engine = holder.GetEngine();
    return ObjectPool<T*>(
        [&engine, &holder, templatePath] {
            GameObject* object = engine.Instantiate(templatePath, &holder);
            return object ? object->GetComponent<T>() : nullptr;
        },
        [](T* const& taken) {
            if (taken) taken->Owner().SetActive(true);
        },
        [](T* const& returned) {
            if (returned) returned->Owner().SetActive(false);
        },
        [&engine](T* const& surplus) {
            if (surplus) engine.Destroy(surplus->Owner());
        },
        capacity, maxSize);
}

// A scene pool of one projectile kind, built when the object is created.
template <typename T>
class ProjectilePool : public Behaviour {
public:
    int capacity = 10;               // starting capacity
    int maxSize = 25;                // most kept
    std::string projectileTemplate;  // authored: template path
    std::optional<ObjectPool<T*>> pool;

protected:
    void OnCreate() override { pool.emplace(MakeProjectilePool<T>(Owner(), projectileTemplate, capacity, maxSize)); }
};
