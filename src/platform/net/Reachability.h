#pragma once
#include "platform/engine/Engine.h"

#include <functional>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The platform's report on the network. On the desktop it comes from the OS's interfaces: one that is
// up, is not the loopback and holds an address counts as a local network. Going offline (the
// --offline flag) makes it report not reachable for the rest of the run. Tests give it their own
// source. Main thread only.
class Reachability : public EngineService {
public:
    static Reachability& Of(Engine& engine);

    NetworkReachability Current() const;
    bool IsReachable() const { return Current() != NetworkReachability::NotReachable; }

    void SetOffline(bool offline) { forcedOffline = offline; }
    bool ForcedOffline() const { return forcedOffline; }
    using Source = std::function<NetworkReachability()>;
    // An empty source returns to the OS's interfaces.
    void SetSource(Source replacement) { source = std::move(replacement); }

    // What the OS's interfaces say right now.
    static NetworkReachability FromInterfaces();

private:
    bool forcedOffline = false;
    Source source;
};
