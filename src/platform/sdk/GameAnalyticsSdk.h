#pragma once
#include "platform/engine/Engine.h"

#include <functional>
#include <vector>

// The game-analytics role's start-up half (its events go through AnalyticsSink): initialisation on
// request, reported to every subscriber on a later frame. The desktop one writes an "initialize"
// record to the events stream. There is no tracking authorisation to ask for off iOS.
class GameAnalyticsSdk : public EngineService {
public:
    explicit GameAnalyticsSdk(Engine& engine) : engine(engine) {}
    static GameAnalyticsSdk& Of(Engine& engine);

    // Multicast: (sender, success), once per initialisation.
    std::vector<std::function<void(GameAnalyticsSdk&, bool)>> onInitializeFinished;

    // Only the first request starts it.
    void Initialize();
    bool IsInitializeRequested() const { return requested; }

private:
    Engine& engine;
    bool requested = false;
};
