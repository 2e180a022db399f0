#pragma once
#include "core/Singleton.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class HttpClient;
class NoWifiModal;

// Watches the network. When it is lost, shows the no-connection window and switches to the
// no-connection scene; the window's retry probes the internet with one HEAD request, and only a
// probe that succeeds lets the game go back to start-up.
class ConnectionManager : public Singleton<ConnectionManager> {
public:
    Ref<NoWifiModal> noWifiModal;  // authored
    static inline bool IsConnected = false;
    std::function<void(bool)> onPinged;
    // The probe's page; empty: `connectivityProbeUrl` of config/game.json. Tests point it at their
    // own server, and may trust its certificate.
    std::string probeUrl;
    std::filesystem::path probeCaBundle;

    ConnectionManager();
    ~ConnectionManager() override;

    void CheckConnection();
    void HideConnectionModal();
    // The probe in flight has posted its answer. For tests.
    void WaitForProbe();

protected:
    void Register() override;
    void Update() override;

private:
    bool Reachable() const;
    void OnConnectionFailed();
    Routine Probe();
    std::string ProbeUrl() const;

    std::unique_ptr<HttpClient> http;
};
