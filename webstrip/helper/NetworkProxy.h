// The page's one way to the network: a SOCKS5 proxy on a loopback port of
// this process, through which the engine's network process makes every
// connection the page asks for (documents, frames, subresources, fetches,
// beacons, pings, WebSockets, event streams).  The proxy resolves the
// name, connects only to an address the page may reach (AddressRules.h),
// refuses before any connection is made, and counts what moves against
// the traffic bound (StripBound.h): a page past it is ended.
#pragma once

#include <functional>
#include <string>

namespace marvolt::strip {

// Starts the proxy for the page at the address given, on threads of its
// own: the proxy's address for the engine, with credentials only the
// engine is given, so that nothing else on this machine can use it; empty
// when it cannot listen.  `endPage` is called once, from one of the
// proxy's threads, with the reason (a static text) when the page goes past
// the traffic bound; by then the proxy moves nothing more.
std::string StartNetworkProxy(const char* pageAddress, std::function<void(const char*)> endPage);

}  // namespace marvolt::strip
