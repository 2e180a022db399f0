#pragma once
#include <string>
#include <vector>

class Engine;

// Registers the template of every level file in the content folder ("LevelTemplates/Level_N") and
// the level effects ("TrapSpawnFx", "SpeedUpgradeFx"). Trap templates must be registered first.
void RegisterLevelTemplates(Engine& engine);

// Loads, builds and checks every level, enemy preset and template; returns the faults found, each
// naming the file.
std::vector<std::string> CheckContent(Engine& engine);
