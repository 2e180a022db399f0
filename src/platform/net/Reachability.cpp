#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

Reachability& Reachability::Of(Engine& engine) {
    if (Reachability* reachability = engine.FindService<Reachability>()) return *reachability;
    return engine.AddService<Reachability>(engine);
}

NetworkReachability Reachability::Current() const {
    if (forcedOffline) return NetworkReachability::NotReachable;
    const double now = engine.Clock().realTime;
    if (askedAt < 0 || now - askedAt >= kRefresh || now < askedAt) {
        lastAnswer = source ? source() : FromInterfaces();
        askedAt = now;
    }
    return lastAnswer;
}

NetworkReachability Reachability::FromInterfaces() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        found = up && !(entry->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(interfaces);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
