#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Engine;
class Scene;

// A node of the scene: name, tag, layer, an own active flag, a parent and owned children, a transform
// and owned behaviours. Create objects through the Engine; destroy them with Engine::Destroy.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& GetEngine() const { return engine; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    GameObject* Parent() const { return parent; }
    // Moves this object under `newParent` (nullptr: a root of its scene), keeping its world pose when
    // `keepWorldPose` is set.
    void SetParent(GameObject* newParent, bool keepWorldPose = true);
    // Moves this object to the end of its siblings (children draw and hit-test in order).
    void SetAsLastSibling();
    std::size_t ChildCount() const { return children.size(); }
    GameObject& Child(std::size_t index) const { return *children[index]; }
    // First descendant with this name, searched breadth-first; a '/' separated path walks by names.
    GameObject* Find(std::string_view nameOrPath) const;

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components) {
            if (auto* match = DownCast<T>(component.get()); match && !match->destroyRequested) return match;
        }
        return nullptr;
    }

    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& component : components) {
            if (auto* match = DownCast<T>(component.get()); match && !match->destroyRequested) out.push_back(match);
        }
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents(out);
        for (const auto& child : children) child->GetComponentsInChildren(out, includeInactive);
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* node = this; node; node = node->parent) {
            if (T* found = node->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // The live drawable behaviours (Behaviour::IsDrawable) of this object's hierarchy in hierarchy
    // order: its own in component order, then each child's, depth first. A scene root keeps its
    // list and rebuilds it only after one of them went live or dormant or the hierarchy's order
    // changed, so a frame is gathered from a few compact lists rather than by visiting every object.
    // On other objects the list is collected on every call.
    const std::vector<Behaviour*>& LiveDrawables();

    std::size_t ComponentCount() const { return components.size(); }
    Behaviour& Component(std::size_t index) const { return *components[index]; }

    bool IsDestroyRequested() const { return destroyRequested; }
    Scene* GetScene() const;

private:
    friend class Engine;
    friend class Scene;

    void Attach(std::unique_ptr<Behaviour> component);
    // The hierarchy's list of live drawables needs rebuilding.
    void MarkDrawablesStale();
    void CollectLiveDrawables(std::vector<Behaviour*>& out) const;

    Engine& engine;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool destroyRequested = false;
    bool underConstruction = false;  // a template being built: its hooks wait until it is complete
    GameObject* parent = nullptr;
    Scene* scene = nullptr;  // set on roots; children ask their root
    Transform transform;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Behaviour>> components;
    std::vector<Behaviour*> liveDrawables;  // kept on roots
    bool drawablesStale = false;
};
