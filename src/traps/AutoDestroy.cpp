#include "traps/AutoDestroy.h"

#include "platform/engine/Engine.h"

void AutoDestroy::Start() {
    if (!onExpired) {
        GetEngine().Destroy(Owner(), destroyTime);
        return;
    }
    expiry = GetEngine().GetScheduler().Call(destroyTime, [this] { onExpired(); }, false, Life());
}

// Switched off early (handed back by someone else): the next use times itself afresh.
void AutoDestroy::OnDisable() { GetEngine().GetScheduler().Cancel(expiry); }
