/*
 * Keeps the game's view of the network in the static IsConnected flag. While the flag is set,
 * Update polls reachability each frame, and a loss goes through OnConnectionFailed, which also
 * serves a bad start and a failed probe. Once the flag is down polling stops, so a running game
 * gets it back only through CheckConnection and a Probe that succeeds. Listeners hear both
 * outcomes through onPinged.
 */
#include "services/ConnectionManager.h"

#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "services/NoWifiModal.h"
#include "services/SceneMaster.h"

#include <optional>

ConnectionManager::ConnectionManager() = default;
ConnectionManager::~ConnectionManager() = default;

void ConnectionManager::Register() {
    Singleton<ConnectionManager>::Register();
    if (InstanceIfAny() != this) return;  // a second one is on its way out
    IsConnected = Reachable();
    Log::Info("IsConnected: {}", IsConnected ? "True" : "False");
    if (!IsConnected) OnConnectionFailed();
}

bool ConnectionManager::Reachable() const { return Reachability::Of(GetEngine()).IsReachable(); }

void ConnectionManager::Update() {
    // Testing the flag first reports a loss once instead of on every frame.
    if (IsConnected && !Reachable()) OnConnectionFailed();
}

void ConnectionManager::OnConnectionFailed() {
    NoWifiModal* modal = noWifiModal.Get();
    // After a failed retry the window is already up, so the scene is not entered again and only
    // onPinged and the flag follow.
    if (modal && !modal->IsActive()) {
        modal->Show();
        SceneMaster::EnterScene(GameScene::NoWifi);
    }
    if (onPinged) onPinged(false);
    IsConnected = false;
}

void ConnectionManager::CheckConnection() { StartRoutine(Probe()); }

void ConnectionManager::HideConnectionModal() {
    if (NoWifiModal* modal = noWifiModal.Get()) modal->Hide();
}

std::string ConnectionManager::ProbeUrl() const {
    // A set probeUrl wins without reading the config; a config error is logged and gives an empty
    // address.
    if (!probeUrl.empty()) return probeUrl;
    try {
        Resources& content = GetEngine().Content();
        return DataReader(content.Json("config/game"), content.FileOf("config/game").string()).String("connectivityProbeUrl");
    } catch (const DataError& error) {
        Log::Error("{}; the connection cannot be probed", error.what());
        return {};
    }
}

Routine ConnectionManager::Probe() {
    Log::Info("Check conn");
    // Made on the first probe and kept for later ones.
    if (!http) http = std::make_unique<HttpClient>("connectivity probe", GetEngine().SharedMainThread());
    HttpRequest request;
    request.method = HttpMethod::Head;
    request.url = ProbeUrl();
    request.caBundle = probeCaBundle;
    // Shared with the completion, which may come after this routine has ended with its object.
    const auto answer = std::make_shared<std::optional<bool>>();
    http->Send(request, [answer](const HttpResponse& response) { *answer = response.Succeeded(); }, Life());
    // Empty means no answer yet, which differs from an answer of false. The raw pointer stays
    // valid because this routine's own `answer` holds the value through the wait.
    const std::optional<bool>* result = answer.get();
    co_await WaitUntil([result] { return result->has_value(); });
    if (**result) {
        Log::Info("IsConnected");
        IsConnected = true;
        if (onPinged) onPinged(true);
    } else {
        Log::Info("Failed");
        OnConnectionFailed();
    }
}

void ConnectionManager::WaitForProbe() {
    if (http) http->WaitIdle();
}
