/*
 * Works on a tree in which each parent owns its children through unique_ptrs, while `parent` is a
 * plain back pointer. Walks up those pointers settle whether an object is active, which scene it
 * is in and whose drawable list goes stale. Changes of activity or parent compare the active state
 * before and after, and call the engine only when it flipped.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <deque>

GameObject::GameObject(Engine& engine, std::string name) : engine(engine), name(std::move(name)), transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* node = this; node; node = node->parent) {
        if (!node->activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // toggling the child tells the engine nothing.
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    if (wasActive && !value) engine.DeactivateHierarchy(*this);
    if (!wasActive && ActiveInHierarchy()) engine.ActivateHierarchy(*this);
}

Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->parent) root = root->parent;
    return root->scene;
}

void GameObject::SetLayer(int value) {
    layer = value;
    ++engine.hierarchyEdits;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent) return;
    for (const GameObject* node = newParent; node; node = node->parent) {
        if (node == this) return;  // would make a cycle
    }
    ++engine.hierarchyEdits;
    // Pose, activity and scene are read while the old links still stand, because the move changes
    // the chain of parents they depend on.
    const Vec3 worldPosition = transform.Position();
    const Quat worldRotation = transform.Rotation();
    const bool wasActive = ActiveInHierarchy();
    Scene* targetScene = newParent ? nullptr : GetScene();

    MarkDrawablesStale();  // the hierarchy it leaves
    // Until the hand-over below, this local is the sole owner of the object.
    std::unique_ptr<GameObject> self = engine.Detach(*this);
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        engine.AdoptAsRoot(std::move(self), targetScene ? *targetScene : engine.CurrentScene());
    }
    MarkDrawablesStale();  // the hierarchy it joins
    if (keepWorldPose) {
        transform.SetPosition(worldPosition);
        transform.SetRotation(worldRotation);
    }
    const bool nowActive = ActiveInHierarchy();
    if (wasActive && !nowActive) engine.DeactivateHierarchy(*this);
    if (!wasActive && nowActive) engine.ActivateHierarchy(*this);
}

void GameObject::SetAsLastSibling() {
    Scene* ownScene = parent ? nullptr : GetScene();
    if (!parent && !ownScene) return;
    auto& siblings = parent ? parent->children : ownScene->roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    // Moves the later siblings one place forward and keeps their order: with A, B, C, D, moving B
    // gives A, C, D, B.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
    if (parent) MarkDrawablesStale();  // a root's own list is the same wherever the root stands
}

GameObject* GameObject::Find(std::string_view nameOrPath) const {
    if (const std::size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        const std::string_view head = nameOrPath.substr(0, slash);
        for (const auto& child : children) {
            if (child->name == head && !child->destroyRequested) {
                // For "a/b/c" the child named "a" searches for "b/c"; if that fails, a later
                // sibling also named "a" is tried. The last name has no slash, so it may match at
                // any depth below.
                if (GameObject* found = child->Find(nameOrPath.substr(slash + 1))) return found;
            }
        }
        return nullptr;
    }
    std::deque<const GameObject*> queue{this};
    while (!queue.empty()) {
        const GameObject* node = queue.front();
        queue.pop_front();
        for (const auto& child : node->children) {
            if (child->destroyRequested) continue;
            if (child->name == nameOrPath) return child.get();
            queue.push_back(child.get());
        }
    }
    return nullptr;
}

const std::vector<Behaviour*>& GameObject::LiveDrawables() {
    // Staleness is recorded on the root alone, so other objects collect afresh. The returned
    // reference is to this object's own buffer, whose contents change at the next rebuild.
    if (parent || drawablesStale) {
        liveDrawables.clear();
        CollectLiveDrawables(liveDrawables);
        drawablesStale = false;
    }
    return liveDrawables;
}

void GameObject::MarkDrawablesStale() {
    GameObject* root = this;
    while (root->parent) root = root->parent;
    root->drawablesStale = true;
}

void GameObject::CollectLiveDrawables(std::vector<Behaviour*>& out) const {
    if (!activeSelf) return;  // nothing below an inactive object is live
    for (const auto& component : components) {
        if (component->drawable && component->live) out.push_back(component.get());
    }
    for (const auto& child : children) child->CollectLiveDrawables(out);
}

void GameObject::Attach(std::unique_ptr<Behaviour> component) {
    component->owner = this;
    component->transform = &transform;
    component->engine = &engine;
    component->clock = &engine.Clock();
    // Taken before the move empties `component`; the behaviour stays put on the heap, so the
    // reference survives growth of the vector.
    Behaviour& added = *component;
    components.push_back(std::move(component));
    engine.OnComponentAttached(added);
}
