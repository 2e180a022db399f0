#pragma once

class Engine;

// The enemy, its splat and the hats ("Enemies/Enemy", "Effects/Splat", "Hats/...").
void RegisterEnemyTemplates(Engine& engine);
