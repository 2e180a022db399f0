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
    // Asking the OS costs about a tenth of a millisecond; an answer is kept this long (real time).
    static constexpr double kRefresh = 0.25;

    explicit Reachability(Engine& engine) : engine(engine) {}
    static Reachability& Of(Engine& engine);

    NetworkReachability Current() const;
    bool IsReachable() const { return Current() != NetworkReachability::NotReachable; }

    void SetOffline(bool offline) { forcedOffline = offline; }
    bool ForcedOffline() const { return forcedOffline; }
    using Source = std::function<NetworkReachability()>;
    // An empty source returns to the OS's interfaces. The next question asks it at once.
    void SetSource(Source replacement) {
        source = std::move(replacement);
        askedAt = -1;
    }

    // What the OS's interfaces say right now.
    static NetworkReachability FromInterfaces();

private:
    Engine& engine;
    bool forcedOffline = false;
    Source source;
    mutable NetworkReachability lastAnswer = NetworkReachability::NotReachable;
    mutable double askedAt = -1;
};
