/*
 * Reuses hats by kind: TakeOff parents a hat to an inactive shelf and lists it under its template,
 * and PutOn hands back the latest one listed or builds a new hat.
 */
#include "enemies/HatRack.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

GameObject* HatRack::PutOn(const std::string& hatTemplate, GameObject& hatRoot) {
    Kind& kind = KindOf(hatTemplate);
    while (!kind.kept.empty()) {
        GameObject* hat = kind.kept.back().Get();
        kind.kept.pop_back();
        if (!hat || hat->IsDestroyRequested()) continue;  // went with its scene, or destroyed by someone else
        hat->SetParent(&hatRoot, false);
        return hat;
    }
    return owner.GetEngine().Instantiate(hatTemplate, &hatRoot);
}

void HatRack::TakeOff(GameObject& hat, const std::string& hatTemplate) {
    GameObject* rack = Shelf();
    // There is no shelf once the owner is being destroyed, so the hat goes too.
    if (!rack) {
        hat.GetEngine().Destroy(hat);
        return;
    }
    hat.SetParent(rack, false);
    KindOf(hatTemplate).kept.emplace_back(&hat);
}

// Hats destroyed while kept still count until PutOn comes across them.
int HatRack::CountKept() const {
    int count = 0;
    for (const Kind& kind : kinds) count += static_cast<int>(kind.kept.size());
    return count;
}

GameObject* HatRack::Shelf() {
    if (GameObject* rack = shelf.Get(); rack && !rack->IsDestroyRequested()) return rack;
    if (owner.IsDestroyRequested()) return nullptr;
    GameObject& rack = owner.GetEngine().CreateObject("HatRack", &owner);
    rack.SetActive(false);
    shelf = &rack;
    return &rack;
}

HatRack::Kind& HatRack::KindOf(const std::string& hatTemplate) {
    for (Kind& kind : kinds) {
        if (kind.hatTemplate == hatTemplate) return kind;
    }
    // Adding a kind can move the others, so a returned reference is good until the next new kind.
    return kinds.emplace_back(Kind{hatTemplate, {}});
}
