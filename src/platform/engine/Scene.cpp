/*
 * Finds a live root by name, and destroys the roots where GameObject is a complete type.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& rootName) const {
    for (const auto& root : roots) {
        if (root->Name() == rootName && !root->IsDestroyRequested()) return root.get();
    }
    return nullptr;
}
