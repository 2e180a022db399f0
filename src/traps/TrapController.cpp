/*
 * Base reading step; SawTrap range-checks `maxTime` after calling it.
 */
#include "traps/TrapController.h"

void TrapController::ReadAuthored(const DataReader& data) { maxTime = data.Float("maxTime", maxTime); }
