#pragma once
#include "platform/engine/Object.h"

#include <string>
#include <vector>

class Engine;
class GameObject;

// Hats taken off blobs, kept switched off by kind for the next blob whose preset wears that kind: a
// pooled blob that comes back as another preset changes hats without building one. The rack is an
// inactive object under `owner`; its hats keep the local pose they were built with.
class HatRack {
public:
    explicit HatRack(GameObject& owner) : owner(owner) {}
    HatRack(const HatRack&) = delete;
    HatRack& operator=(const HatRack&) = delete;

    // A hat of `hatTemplate` on `hatRoot`: a kept one when there is one, else a new one; nullptr when
    // the template cannot be built.
    GameObject* PutOn(const std::string& hatTemplate, GameObject& hatRoot);
    // Takes `hat` (built from `hatTemplate`) off whatever wears it and keeps it.
    void TakeOff(GameObject& hat, const std::string& hatTemplate);

    int CountKept() const;

private:
    struct Kind {
        std::string hatTemplate;
        std::vector<Ref<GameObject>> kept;
    };
    GameObject* Shelf();
    Kind& KindOf(const std::string& hatTemplate);

    GameObject& owner;
    Ref<GameObject> shelf;
    std::vector<Kind> kinds;  // a handful: a linear search is the quickest
};
