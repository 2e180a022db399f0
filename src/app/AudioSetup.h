#pragma once

class Engine;

// Gives the engine its sound output, before anything plays: the speakers when the game has a window
// and a device opens, else silence. The windowed game starts the background music with its first
// scene. Headless runs are silent and exact, so they always get the null backend.
void InstallAudio(Engine& engine, bool headless);
