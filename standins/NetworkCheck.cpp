/*
 * Decides whether traffic could leave this machine by joining two sources: the interface list from
 * getifaddrs and the kernel's IPv4 and IPv6 route tables under /proc/net. The names of live
 * interfaces are gathered first, and a default route counts only if it leaves through one of them.
 * A table that cannot be opened yields no lines, which reads the same as having no route.
 */
#include "standins/NetworkCheck.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace standins {
namespace {

// Interfaces that are up, running, not loopback and hold an IPv4 or IPv6 address.
std::set<std::string> LiveInterfaces() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    // On failure there is no list to free, and the empty set makes HasNetworkRoute answer false.
    if (getifaddrs(&list) != 0) return names;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name) continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            names.insert(a->ifa_name);
    }
    freeifaddrs(list);
    return names;
}

// /proc/net/route: "Iface Destination Gateway Flags ..." in hex; destination 0 is the default.
bool DefaultRouteV4(const std::set<std::string>& live) {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string iface, dest, gateway, flags;
        if (!(s >> iface >> dest >> gateway >> flags)) continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // The flags are hex text: "0003" parses to 3, whose lowest bit is set, so that row counts
        // if its interface is live.
        if (dest == "00000000" && (f & 0x1) && live.count(iface)) return true;
    }
    return false;
}

// /proc/net/ipv6_route: destination, prefix length, ..., flags, interface last.
bool DefaultRouteV6(const std::set<std::string>& live) {
    std::ifstream in("/proc/net/ipv6_route");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string dest, prefix, src, srcPrefix, next, metric, ref, use, flags, iface;
        if (!(s >> dest >> prefix >> src >> srcPrefix >> next >> metric >> ref >> use >> flags >>
              iface))
            continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        // Both parts must be zero: an all-zero destination with a longer prefix names a narrower
        // range than the default route.
        if (dest == std::string(32, '0') && prefix == "00" && (f & 0x1) && live.count(iface))
            return true;
    }
    return false;
}

}  // namespace

bool HasNetworkRoute() {
    std::set<std::string> live = LiveInterfaces();
    if (live.empty()) return false;
    return DefaultRouteV4(live) || DefaultRouteV6(live);
}

}  // namespace standins
