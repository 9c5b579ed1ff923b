// The page's one way to the network.
//
// The engine speaks SOCKS5 to the proxy (RFC 1928, with the user name and
// password of RFC 1929) for every connection, http and https, ws and wss
// alike: it names the host (the proxy resolves it) or gives an address,
// and from then on the connection is bytes that the proxy passes on and
// counts.  Each connection has a thread of its own, blocked until bytes
// come: a page that stands still wakes nothing.
#include "NetworkProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <glib.h>

#include "AddressRules.h"
#include "StripBound.h"

namespace marvolt::strip {

namespace {

// How long the engine has to say where a connection goes, and a server to
// take it.
constexpr auto HandshakeTimeout = 10s;
constexpr auto ConnectTimeout = 20s;

// Connections open at once; the engine opens at most some dozens.  A page
// that holds more open is refused the rest.
constexpr std::size_t MaxOpenConnections = 256;

constexpr std::size_t RelayChunkBytes = 16 * 1024;

constexpr char ProxyUser[] = "strip";

// SOCKS5's words.
enum : std::uint8_t {
    SocksVersion = 5,
    AuthVersion = 1,
    MethodPassword = 2,
    NoMethod = 0xff,
    CommandConnect = 1,
    AddressV4 = 1,
    AddressName = 3,
    AddressV6 = 4,
    ReplySucceeded = 0,
    ReplyFailure = 1,
    ReplyNotAllowed = 2,
    ReplyHostUnreachable = 4,
    ReplyRefused = 5,
    ReplyCommandUnsupported = 7,
    ReplyAddressUnsupported = 8,
};

// A socket, closed with its holder.
struct TSocket {
    explicit TSocket(int fd = -1) : Fd(fd) {}
    TSocket(TSocket&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    ~TSocket() {
        if (Fd >= 0) close(Fd);
    }
    int Fd;
};

// What all the proxy's threads share.
struct TGate {
    std::function<void(const char*)> EndPage;
    std::string Secret;
    int OwnPort = 0;
    std::string PageHost;  // as the engine names it
    int PagePort = 0;

    std::mutex Lock;  // for everything below
    TTrafficBound Traffic;
    std::optional<TReach> PageReach;  // once the page's own host has been connected to
    std::set<int> Open;               // the connections' sockets, both ends
    bool Ended = false;
};

// Ends the page: no byte moves any more, no connection opens.
void End(TGate& gate, const char* why) {
    {
        std::lock_guard guard(gate.Lock);
        if (gate.Ended) return;
        gate.Ended = true;
        for (const int socket : gate.Open) shutdown(socket, SHUT_RDWR);
    }
    gate.EndPage(why);
}

bool ReadAll(int socket, void* data, std::size_t size) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = recv(socket, at, size, 0);
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int socket, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t sent = send(socket, at, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void Reply(int client, std::uint8_t code) {
    const std::uint8_t reply[] = {SocksVersion, code, 0, AddressV4, 0, 0, 0, 0, 0, 0};
    WriteAll(client, reply, sizeof reply);
}

// The same text, taking as long whatever it holds.
bool SameSecret(const std::string& given, const std::string& secret) {
    std::uint8_t differ = given.size() != secret.size();
    for (std::size_t i = 0; i < secret.size(); ++i)
        differ |= static_cast<std::uint8_t>(i < given.size() ? given[i] ^ secret[i] : 1);
    return !differ;
}

// The method and the credentials: only the engine knows the password.
bool Authenticate(int client, const std::string& secret) {
    std::uint8_t head[2];
    if (!ReadAll(client, head, 2) || head[0] != SocksVersion) return false;
    std::uint8_t methods[255];
    if (!ReadAll(client, methods, head[1])) return false;
    const bool offered = std::find(methods, methods + head[1], MethodPassword) != methods + head[1];
    const std::uint8_t choice[] = {SocksVersion, offered ? MethodPassword : NoMethod};
    if (!WriteAll(client, choice, 2) || !offered) return false;

    std::uint8_t version, length;
    std::string user, password;
    if (!ReadAll(client, &version, 1) || version != AuthVersion || !ReadAll(client, &length, 1))
        return false;
    user.resize(length);
    if (!ReadAll(client, user.data(), length) || !ReadAll(client, &length, 1)) return false;
    password.resize(length);
    if (!ReadAll(client, password.data(), length)) return false;
    const bool known = user == ProxyUser && SameSecret(password, secret);
    const std::uint8_t answer[] = {AuthVersion, known ? ReplySucceeded : ReplyFailure};
    return WriteAll(client, answer, 2) && known;
}

// Where the engine wants to connect: a host name, or an address written
// out, and the port.
struct TRequest {
    std::string Host;
    int Port = 0;
};

std::optional<TRequest> ReadRequest(int client) {
    std::uint8_t head[4];
    if (!ReadAll(client, head, 4) || head[0] != SocksVersion) return std::nullopt;
    if (head[1] != CommandConnect) {
        Reply(client, ReplyCommandUnsupported);
        return std::nullopt;
    }
    TRequest request;
    std::uint8_t address[255];
    char text[INET6_ADDRSTRLEN] = "";
    if (head[3] == AddressV4 || head[3] == AddressV6) {
        const int family = head[3] == AddressV4 ? AF_INET : AF_INET6;
        if (!ReadAll(client, address, family == AF_INET ? 4 : 16)) return std::nullopt;
        inet_ntop(family, address, text, sizeof text);
        request.Host = text;
    } else if (head[3] == AddressName) {
        std::uint8_t length;
        if (!ReadAll(client, &length, 1) || !ReadAll(client, address, length)) return std::nullopt;
        request.Host.assign(reinterpret_cast<const char*>(address), length);
    } else {
        Reply(client, ReplyAddressUnsupported);
        return std::nullopt;
    }
    std::uint8_t port[2];
    if (!ReadAll(client, port, 2)) return std::nullopt;
    request.Port = port[0] << 8 | port[1];
    return request;
}

// A host as it is compared: a written-out address in its one usual form,
// a name in lower case.
std::string Comparable(const std::string& host) {
    std::uint8_t address[16];
    char text[INET6_ADDRSTRLEN] = "";
    for (const int family : {AF_INET, AF_INET6})
        if (inet_pton(family, host.c_str(), address) == 1 &&
            inet_ntop(family, address, text, sizeof text))
            return text;
    std::string lower = host;
    for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
    return lower;
}

// The addresses of the request that the page may connect to.  The page's
// own host, at its first connection, sets what the page may reach: the
// kind of the most public of its addresses.
std::vector<sockaddr_storage> Reachable(TGate& gate, const TRequest& request) {
    std::vector<sockaddr_storage> addresses = Resolve(request.Host, request.Port);
    std::lock_guard guard(gate.Lock);
    if (!gate.PageReach && request.Port == gate.PagePort &&
        Comparable(request.Host) == gate.PageHost && !addresses.empty()) {
        TReach page = TReach::Never;
        for (const sockaddr_storage& address : addresses) page = std::min(page, ReachOf(address));
        gate.PageReach = page;
    }
    const TReach page = gate.PageReach.value_or(TReach::Public);
    std::erase_if(addresses, [&](const sockaddr_storage& address) {
        const TReach reach = ReachOf(address);
        // The proxy itself is no service of this machine for the page.
        return !MayReach(page, reach) ||
               (reach == TReach::Loopback && request.Port == gate.OwnPort);
    });
    return addresses;
}

// A connection to the first of the addresses that takes one, or none.
TSocket ConnectToFirst(const std::vector<sockaddr_storage>& addresses) {
    for (const sockaddr_storage& address : addresses) {
        TSocket server(
            socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
        if (server.Fd < 0) continue;
        const socklen_t size =
            address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
        if (connect(server.Fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
            if (errno != EINPROGRESS) continue;
            pollfd done{server.Fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            if (poll(&done, 1, std::chrono::milliseconds(ConnectTimeout).count()) != 1 ||
                getsockopt(server.Fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error)
                continue;
        }
        fcntl(server.Fd, F_SETFL, fcntl(server.Fd, F_GETFL) & ~O_NONBLOCK);
        return server;
    }
    return TSocket();
}

// Passes bytes both ways until both sides have finished, counting each
// chunk before it goes on.
void Relay(TGate& gate, int client, int server) {
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    const int to[2] = {server, client};
    std::uint8_t chunk[RelayChunkBytes];
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int from = 0; from < 2; ++from) {
            if (ends[from].fd < 0 || !ends[from].revents) continue;
            const ssize_t got = recv(ends[from].fd, chunk, sizeof chunk, 0);
            if (got < 0) return;
            if (got == 0) {  // this side has finished sending
                shutdown(to[from], SHUT_WR);
                ends[from].fd = -1;
                continue;
            }
            const char* why = nullptr;
            {
                std::lock_guard guard(gate.Lock);
                if (gate.Ended) return;
                why = gate.Traffic.Move(Clock::now(), got);
            }
            if (why) return End(gate, why);
            if (!WriteAll(to[from], chunk, static_cast<std::size_t>(got))) return;
        }
    }
}

// One connection of the engine's, from the handshake to its end.
void Serve(const std::shared_ptr<TGate>& gate, TSocket client) {
    const timeval handshake{std::chrono::seconds(HandshakeTimeout).count(), 0};
    setsockopt(client.Fd, SOL_SOCKET, SO_RCVTIMEO, &handshake, sizeof handshake);
    if (!Authenticate(client.Fd, gate->Secret)) return;
    const std::optional<TRequest> request = ReadRequest(client.Fd);
    if (!request) return;

    const char* why = nullptr;
    {
        std::lock_guard guard(gate->Lock);
        if (gate->Ended || gate->Open.size() >= 2 * MaxOpenConnections)
            return Reply(client.Fd, ReplyFailure);
        why = gate->Traffic.Connect(Clock::now());
    }
    if (why) {
        Reply(client.Fd, ReplyNotAllowed);
        return End(*gate, why);
    }
    const std::vector<sockaddr_storage> addresses = Reachable(*gate, *request);
    if (addresses.empty()) {
        g_debug("Refused a connection to %s port %d", request->Host.c_str(), request->Port);
        return Reply(client.Fd, ReplyNotAllowed);
    }
    TSocket server = ConnectToFirst(addresses);
    if (server.Fd < 0) return Reply(client.Fd, ReplyRefused);
    {
        std::lock_guard guard(gate->Lock);
        if (gate->Ended) return Reply(client.Fd, ReplyFailure);
        gate->Open.insert({client.Fd, server.Fd});
    }
    Reply(client.Fd, ReplySucceeded);
    const timeval none{};
    setsockopt(client.Fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    Relay(*gate, client.Fd, server.Fd);
    std::lock_guard guard(gate->Lock);
    gate->Open.erase(client.Fd);
    gate->Open.erase(server.Fd);
}

void Accept(const std::shared_ptr<TGate>& gate, TSocket listening) {
    for (;;) {
        const int client = accept4(listening.Fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return End(*gate, "the network proxy stopped");
        }
        std::thread([gate, client] { Serve(gate, TSocket(client)); }).detach();
    }
}

std::string NewSecret() {
    std::uint8_t bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes) return {};
    std::string secret;
    char hex[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        secret += hex;
    }
    return secret;
}

}  // namespace

std::string StartNetworkProxy(const char* pageAddress, std::function<void(const char*)> endPage) {
    auto gate = std::make_shared<TGate>(std::move(endPage));
    gate->Secret = NewSecret();
    g_autoptr(GUri) page = g_uri_parse(pageAddress, G_URI_FLAGS_NONE, nullptr);
    if (!page || gate->Secret.empty()) return {};
    gate->PageHost = Comparable(g_uri_get_host(page));
    gate->PagePort = g_uri_get_port(page) > 0
                         ? g_uri_get_port(page)
                         : (g_ascii_strcasecmp(g_uri_get_scheme(page), "https") == 0 ? 443 : 80);

    TSocket listening(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
    sockaddr_in own{};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof own;
    if (listening.Fd < 0 || bind(listening.Fd, reinterpret_cast<sockaddr*>(&own), size) != 0 ||
        listen(listening.Fd, SOMAXCONN) != 0 ||
        getsockname(listening.Fd, reinterpret_cast<sockaddr*>(&own), &size) != 0)
        return {};
    gate->OwnPort = ntohs(own.sin_port);
    std::thread([gate, listening = std::move(listening)]() mutable {
        Accept(gate, std::move(listening));
    }).detach();
    return std::string("socks5://") + ProxyUser + ":" + gate->Secret +
           "@127.0.0.1:" + std::to_string(gate->OwnPort);
}

}  // namespace marvolt::strip
