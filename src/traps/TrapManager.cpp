/*
 * Walks the sync order front to back and lets each follower align itself to its direct neighbour.
 * The first trap has no predecessor, so its phase is the reference.
 */
#include "traps/TrapManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

void TrapManager::SyncTraps() {
    Log::Info("Sync traps");
    const std::vector<Ref<TrapController>>& list = SyncOrder();
    for (std::size_t i = 1; i < list.size(); ++i) {
        TrapController* trap = list[i].Get();
        const TrapController* previous = list[i - 1].Get();
        // The follower's own flag counts, not its parents'; an inactive predecessor still reports.
        if (trap && previous && trap->Owner().ActiveSelf()) trap->SyncWithPrevious(*previous);
    }
}

void TrapManager::AutoSelectTraps() {
    std::vector<TrapController*> found;
    Owner().GetComponentsInChildren(found, false);
    // Replaces the authored list rather than adding to it; `trapSyncOrder` stays as it was.
    traps.assign(found.begin(), found.end());
}
