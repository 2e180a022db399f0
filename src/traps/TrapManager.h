#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "traps/TrapController.h"

#include <vector>

// Keeps a level's traps in step: each time the set of active traps changes, every switched-on trap
// takes its phase from the trap before it in the sync order.
class TrapManager : public Behaviour {
public:
    std::vector<Ref<TrapController>> traps;  // authored: lane order
    bool overrideSyncOrder = false;          // authored
    std::vector<Ref<TrapController>> trapSyncOrder;  // authored

    void SyncTraps();
    // Authoring aid: every trap on this object and its active children, in hierarchy order.
    void AutoSelectTraps();

    const std::vector<Ref<TrapController>>& SyncOrder() const { return overrideSyncOrder ? trapSyncOrder : traps; }
};
