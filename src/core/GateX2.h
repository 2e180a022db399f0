#pragma once
#include "platform/engine/Behaviour.h"

// Marks the doubling gate of a level; enemies react to its "GateX2" trigger volume.
class GateX2 : public Behaviour {};
