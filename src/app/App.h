#pragma once
#include "app/CommandLine.h"

// Runs the game as the command line asks and returns the process exit code.
int RunApp(const CommandLine& commandLine);
