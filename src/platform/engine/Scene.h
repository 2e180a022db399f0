#pragma once
#include <memory>
#include <string>
#include <vector>

class GameObject;

// The root objects of one loaded scene. The engine owns two: the current scene, replaced whole on a
// scene change, and the persistent root of objects that survive scene changes.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex(buildIndex), name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return buildIndex; }
    const std::string& Name() const { return name; }
    std::size_t RootCount() const { return roots.size(); }
    GameObject& Root(std::size_t index) const { return *roots[index]; }
    // First root with this name.
    GameObject* FindRoot(const std::string& rootName) const;

private:
    friend class Engine;
    friend class GameObject;
    int buildIndex;
    std::string name;
    std::vector<std::unique_ptr<GameObject>> roots;
};
