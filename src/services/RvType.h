#pragma once
#include <cstdint>

// The three rewarded offers.
enum class RvType : int32_t { DoubleBlobs = 0, GateX2 = 1, Gold = 2 };
