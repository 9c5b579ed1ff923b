// Which addresses the page may reach: the public network only, unless the
// page itself comes from an address of this machine or of a private
// network, which then opens addresses of that kind too, and nothing more
// private.  The rules look at the address a connection is made to, after
// every name and spelling has been resolved.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

namespace marvolt::strip {

// The kinds of address, from the most public to the most private.
enum class TReach {
    Public,
    Private,    // a private or shared network: 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7
    LinkLocal,  // 169.254/16, fe80::/10
    Loopback,   // this machine: 127/8, ::1, and the unspecified 0/8 and ::
    Never,      // multicast, broadcast and reserved: no page connects there
};

// The kind of an IPv4 or IPv6 address; an IPv6 form of an IPv4 address
// (mapped, compatible, NAT64, 6to4) is of the kind of the address it holds.
TReach ReachOf(const sockaddr_storage& address);

// Whether a page that came from an address of the kind `page` may connect
// to an address of the kind `target`.
bool MayReach(TReach page, TReach target);

// The addresses a host name or address literal (in any spelling the
// resolver takes, "127.1" or "0x7f000001" as well) stands for, with the
// port; none when it cannot be resolved.
std::vector<sockaddr_storage> Resolve(const std::string& host, int port);

}  // namespace marvolt::strip
