/*
 * Links a shot to its trap by a marker component, reused when the shot is marked again. The lookup
 * climbs from the part and stops at the nearest trap or marker, even if that marker's trap is
 * gone.
 */
#include "traps/TrapShot.h"

#include "platform/engine/GameObject.h"
#include "traps/TrapController.h"

void TrapShot::Mark(GameObject& shot, TrapController& trap) {
    TrapShot* marker = shot.GetComponent<TrapShot>();
    if (!marker) marker = &shot.AddComponent<TrapShot>();
    marker->trap = &trap;
}

TrapController* TrapShot::Behind(const GameObject& part) {
    for (const GameObject* object = &part; object; object = object->Parent()) {
        if (TrapController* trap = object->GetComponent<TrapController>()) return trap;
        if (const TrapShot* marker = object->GetComponent<TrapShot>()) return marker->trap.Get();
    }
    return nullptr;
}
