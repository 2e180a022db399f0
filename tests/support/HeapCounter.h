#pragma once

// Counts the process's heap allocations, so a test or a benchmark can show that a steady frame makes
// none. Linking HeapCounter.cpp into a binary is what switches the counting on.
namespace HeapCounter {
long long Allocations();
}
