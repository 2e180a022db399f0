#pragma once
#include "app/CommandLine.h"

class Engine;

// Registers the game's scenes and templates with an engine.
void RegisterGameContent(Engine& engine, bool autoplay = false);

// Runs the game as the command line asks and returns the process exit code.
int RunApp(const CommandLine& commandLine);
