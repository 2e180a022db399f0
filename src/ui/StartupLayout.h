#pragma once

class Engine;

// The code-authored screens of the loading and no-connection scenes: "Scene/LoadingCanvas" (the
// game's name, a progress bar and "加载中..."), "Scene/ConnectionManager" (the connection monitor
// with its no-connection window "NoWifiModal" and "RetryButton") and "Scene/NoWifiBackground".
void RegisterStartupTemplates(Engine& engine);
