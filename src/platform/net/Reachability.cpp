/*
 * Answers whether the machine has a usable network, reading the interfaces as rarely as it can.
 * Current() returns its cached answer within the refresh interval; after that it asks the
 * replacement source if there is one, or else drains the netlink socket and rereads the interfaces
 * only if a notice came.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

Reachability& Reachability::Of(Engine& engine) {
    if (Reachability* reachability = engine.FindService<Reachability>()) return *reachability;
    return engine.AddService<Reachability>(engine);
}

NetworkReachability Reachability::Current() const {
    if (forcedOffline) return NetworkReachability::NotReachable;
    const double now = engine.Clock().realTime;
    // A negative `askedAt` forces a fresh look, and so does a clock that went backwards. Asked at
    // 10.0, a question at 10.2 gets the cached answer and one at 10.25 looks again.
    if (askedAt < 0 || now - askedAt >= kRefresh || now < askedAt) {
        askedAt = now;
        if (source) {
            lastAnswer = source();
        } else if (!notices) {
            // Listening first, so a change while the interfaces are read is not missed.
            notices.emplace();
            lastAnswer = FromInterfaces();
        } else if (notices->Changed()) {
            lastAnswer = FromInterfaces();
        }
    }
    return lastAnswer;
}

InterfaceNotices::InterfaceNotices() {
    socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        // Without a socket Changed() reports true each time, so the interfaces are reread at every
        // refresh instead of a change being missed.
        socket = -1;
    }
}

InterfaceNotices::~InterfaceNotices() {
    if (socket >= 0) ::close(socket);
}

bool InterfaceNotices::Changed() {
    if (socket < 0) return true;
    bool changed = false;
    char buffer[8192];
    // Reads until the queue is empty, so a burst of notices costs one reread. Their contents don't
    // matter, only that some came.
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got >= 0) {
            changed = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return changed;
        } else if (errno != EINTR) {
            return true;  // ENOBUFS: the kernel dropped notices
        }
    }
}

uint32_t InterfaceNotices::Address() const {
    sockaddr_nl address{};
    socklen_t length = sizeof address;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    // The bind left this id at 0, which lets the kernel choose one; it has to be asked for
    // afterwards.
    return address.nl_pid;
}

NetworkReachability Reachability::FromInterfaces() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry && !found; entry = entry->ifa_next) {
        // An interface without an address can be listed with a null pointer here.
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        const bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        // The list has one entry per address, so a link that is up but has no IP address does not
        // count.
        found = up && !(entry->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(interfaces);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}
