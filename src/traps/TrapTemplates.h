#pragma once

class Engine;

// Registers every trap template ("Traps/<Kind>" for each slot kind, and "Traps/SwingingAxe") and the
// projectiles and effects they fire ("Projectiles/...", "Effects/..."). Register before the levels.
void RegisterTrapTemplates(Engine& engine);
