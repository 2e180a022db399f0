#include "ui/LoadingCanvas.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiImage.h"
#include "platform/engine/Log.h"
#include "services/ConnectionManager.h"
#include "services/QuorrinSDK.h"
#include "services/SceneMaster.h"

#include <algorithm>

namespace {
// The bar eases towards the share of SDKs that have reported, so each report slides in.
constexpr float kBarCatchUpPerSecond = 4;
}  // namespace

int LoadingCanvas::FrameRateFor(int refreshRate) {
    if (refreshRate > 90) return 90;
    if (refreshRate <= 60) return 60;
    return refreshRate;
}

void LoadingCanvas::OnEnable() {
    if (launched) return;
    launched = true;
    // Not bound to this screen: a start-up that outlives it still enters the game.
    QuorrinSDK::Instance().Initialize(&LoadingCanvas::EnterGame);
    GetEngine().SetTargetFrameRate(FrameRateFor(GetEngine().ScreenRefreshRate()));
}

void LoadingCanvas::Launch() { EnterGame(); }

void LoadingCanvas::EnterGame() {
    // A start-up that ends while the no-connection window is up leaves the player there: only a
    // successful retry goes on, through the loading screen again.
    if (!ConnectionManager::IsConnected && SceneMaster::CompareScene(GameScene::NoWifi)) {
        Log::Info("start-up finished without a connection; waiting for a retry");
        return;
    }
    SceneMaster::EnterScene(GameScene::Game);
}

void LoadingCanvas::Update() {
    UiImage* fill = progressFill.Get();
    if (!fill || !QuorrinSDK::HasInstance()) return;
    const QuorrinSDK& sdk = *QuorrinSDK::InstanceIfAny();
    const float target = sdk.IsInitialized ? 1.0f : static_cast<float>(sdk.ReadyCount()) / sdk.initializedSDKs.size();
    const float step = std::min(1.0f, Clock().frameTime * kBarCatchUpPerSecond);
    fill->fillAmount += (target - fill->fillAmount) * step;
}
