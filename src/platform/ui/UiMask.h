#pragma once
#include "platform/engine/Behaviour.h"

// Clips everything below its object to the object's own rectangle: a row's highlight sweeping out
// of the row is cut at the row's edges. Nested masks clip to their overlap.
class UiMask final : public Behaviour {};
