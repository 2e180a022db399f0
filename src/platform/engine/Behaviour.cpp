/*
 * Passes changes of a behaviour's enabled and asleep state to the engine, and its routines to the
 * scheduler.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!value && live) engine->GoDormant(*this);
    // Before creation or under an inactive object, only the flag changes here.
    if (value && created && !live && owner->ActiveInHierarchy()) engine->GoLive(*this);
}

void Behaviour::SetUpdateAsleep(bool asleep) {
    if (updateAsleep == asleep) return;
    updateAsleep = asleep;
    engine->RefreshReady(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!owner->ActiveInHierarchy()) return {};  // an inactive object runs no routines
    // Started under `this`, the same key StopAllRoutines passes.
    return GetEngine().GetScheduler().Start(std::move(routine), Life(), this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { GetEngine().GetScheduler().Stop(handle); }

void Behaviour::StopAllRoutines() { GetEngine().GetScheduler().StopAll(this); }
