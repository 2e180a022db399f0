#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class TrapController;

// Carried by a shot that leaves its trap's hierarchy (crossbow bolts, cannon balls, lightning
// bolts) so that a kill can still be credited to the trap that fired it. No behaviour of its own.
class TrapShot : public Behaviour {
public:
    Ref<TrapController> trap;

    // Marks `shot` as fired by `trap`.
    static void Mark(GameObject& shot, TrapController& trap);
    // The trap a damaging part belongs to or was fired by: its own trap up the hierarchy, else the
    // trap its shot marker names; nullptr for hazards and for shots whose trap is gone.
    static TrapController* Behind(const GameObject& part);
};
