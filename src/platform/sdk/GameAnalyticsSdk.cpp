/*
 * Creates the engine's GameAnalyticsSdk on first use, records one "initialize" event and announces
 * success to the handlers from the main-thread queue.
 */
#include "platform/sdk/GameAnalyticsSdk.h"

#include "platform/sdk/AnalyticsStreams.h"

GameAnalyticsSdk& GameAnalyticsSdk::Of(Engine& engine) {
    if (GameAnalyticsSdk* sdk = engine.FindService<GameAnalyticsSdk>()) return *sdk;
    return engine.AddService<GameAnalyticsSdk>(engine);
}

void GameAnalyticsSdk::Initialize() {
    if (requested) return;
    // Set before anything else, so repeated calls add no second event or announcement.
    requested = true;
    AnalyticsStreams::Of(engine).Events().Append("game_analytics", "initialize", {});
    engine.MainThread().Post([this] {
        // Copy: a handler may subscribe another.
        const auto handlers = onInitializeFinished;
        for (const auto& handler : handlers) {
            if (handler) handler(*this, true);
        }
    });
}
