// Which addresses the page may reach.
#include "AddressRules.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace marvolt::strip {

namespace {

// One block of IPv4 addresses: Network is in host byte order, as V4() builds it, and Bits is the
// prefix length. Bits must be 1 to 32, since ReachOfV4 shifts by 32 - Bits.
struct TRange {
    std::uint32_t Network;
    int Bits;
    TReach Reach;
};

// The casts come before the shifts because a first byte of 128 or more would overflow a signed
// int.
constexpr std::uint32_t V4(int a, int b, int c, int d) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(c) << 8 | static_cast<std::uint32_t>(d);
}

// IPv4 addresses that are not public; anything else is.
constexpr TRange V4Ranges[] = {
    {V4(0, 0, 0, 0), 8, TReach::Loopback},  // "this host": a connection there reaches it
    {V4(127, 0, 0, 0), 8, TReach::Loopback},     {V4(10, 0, 0, 0), 8, TReach::Private},
    {V4(172, 16, 0, 0), 12, TReach::Private},    {V4(192, 168, 0, 0), 16, TReach::Private},
    {V4(100, 64, 0, 0), 10, TReach::Private},  // shared by a carrier's customers
    {V4(169, 254, 0, 0), 16, TReach::LinkLocal}, {V4(224, 0, 0, 0), 4, TReach::Never},  // multicast
    {V4(240, 0, 0, 0), 4, TReach::Never},  // reserved, and the broadcast address
};

TReach ReachOfV4(std::uint32_t address) {
    for (const TRange& range : V4Ranges)
        if ((address ^ range.Network) >> (32 - range.Bits) == 0) return range.Reach;
    return TReach::Public;
}

// Reads four bytes in network order into a host-order value, so no ntohl is needed.
std::uint32_t V4At(const std::uint8_t* bytes) {
    return V4(bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool StartsWith(const std::uint8_t* bytes, std::initializer_list<std::uint8_t> prefix) {
    return std::equal(prefix.begin(), prefix.end(), bytes);
}

TReach ReachOfV6(const std::uint8_t* a) {
    constexpr std::uint8_t zero[16] = {};
    // ::, ::1, and ::A.B.C.D (compatible) share the first 96 bits of zero.
    if (std::memcmp(a, zero, 12) == 0) {
        const std::uint32_t low = V4At(a + 12);
        return low <= 1 ? TReach::Loopback : ReachOfV4(low);
    }
    if (std::memcmp(a, zero, 10) == 0 && a[10] == 0xff && a[11] == 0xff)  // ::ffff:A.B.C.D
        return ReachOfV4(V4At(a + 12));
    if (StartsWith(a, {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0}))  // 64:ff9b::A.B.C.D
        return ReachOfV4(V4At(a + 12));
    if (StartsWith(a, {0, 0x64, 0xff, 0x9b, 0, 1}))  // 64:ff9b:1::/48, a local NAT64
        return TReach::Private;
    if (StartsWith(a, {0x20, 0x02})) return ReachOfV4(V4At(a + 2));  // 6to4
    if ((a[0] & 0xfe) == 0xfc) return TReach::Private;               // unique local
    if (a[0] == 0xfe && (a[1] & 0xc0) == 0x80) return TReach::LinkLocal;
    if (a[0] == 0xfe && (a[1] & 0xc0) == 0xc0) return TReach::Private;  // site-local, deprecated
    if (a[0] == 0xff) return TReach::Never;                             // multicast
    return TReach::Public;
}

}  // namespace

TReach ReachOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ReachOfV4(ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr));
    if (address.ss_family == AF_INET6)
        return ReachOfV6(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr.s6_addr);
    return TReach::Never;
}

// Relies on the order of TReach: a Private page reaches Public and Private targets, but not
// LinkLocal or Loopback.
bool MayReach(TReach page, TReach target) {
    // A page from nowhere a page connects to gets no more than a public one.
    const TReach widest = page == TReach::Never ? TReach::Public : page;
    return target != TReach::Never && target <= widest;
}

// Blocks while the resolver works. The results are unfiltered; judging them is left to ReachOf and
// MayReach.
std::vector<sockaddr_storage> Resolve(const std::string& host, int port) {
    std::vector<sockaddr_storage> addresses;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo would list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        // A longer entry would overrun the copy below.
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage address{};
        std::memcpy(&address, entry->ai_addr, entry->ai_addrlen);
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

}  // namespace marvolt::strip
