#pragma once

class Engine;

// The code-authored screens of the loading and no-connection scenes: "Scene/LoadingCanvas" (the
// game's name, a progress bar and "加载中...") and "Scene/NoWifiModal" (the no-connection window with
// its "RetryButton").
void RegisterStartupTemplates(Engine& engine);
