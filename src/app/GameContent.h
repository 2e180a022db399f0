#pragma once

class Engine;

// Registers the game's scenes and templates with an engine: what the game, the tools, the tests and
// the benchmarks all build on.
void RegisterGameContent(Engine& engine, bool autoplay = false);
