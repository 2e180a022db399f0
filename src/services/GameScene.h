#pragma once
#include <cstdint>

// Build indices of the app's scenes.
enum class GameScene : int32_t { Loading = 0, Game = 1, NoWifi = 2 };
