#pragma once
#include "platform/engine/Engine.h"

#include <cstdint>
#include <functional>
#include <optional>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The OS's notices of changed network links and addresses (a route socket that listens for them),
// so the interfaces are read again only after something changed.
class InterfaceNotices {
public:
    InterfaceNotices();
    ~InterfaceNotices();
    InterfaceNotices(const InterfaceNotices&) = delete;
    InterfaceNotices& operator=(const InterfaceNotices&) = delete;

    // Whether a notice came since the last call (they are read and dropped). Also true whenever
    // notices may have been missed: no socket could be opened, or too many came to be kept.
    bool Changed();
    // Where notices are sent to; 0 without a socket.
    uint32_t Address() const;

private:
    int socket = -1;
};

// The platform's report on the network. On the desktop it comes from the OS's interfaces: one that is
// up, is not the loopback and holds an address counts as a local network; they are read at the first
// question and again only once the OS has reported a change. Going offline (the
// --offline flag) makes it report not reachable for the rest of the run. Tests give it their own
// source. Main thread only.
class Reachability : public EngineService {
public:
    // Reading the interfaces costs about a tenth of a millisecond; an answer is kept this long (real
    // time) before the notices are looked at.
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
        notices.reset();
    }

    // What the OS's interfaces say right now.
    static NetworkReachability FromInterfaces();

private:
    Engine& engine;
    bool forcedOffline = false;
    Source source;
    mutable NetworkReachability lastAnswer = NetworkReachability::NotReachable;
    mutable double askedAt = -1;
    mutable std::optional<InterfaceNotices> notices;  // listening since the interfaces were last read
};
