// The strip's network proxy without the engine: GIO's SOCKS5 client, the
// one the engine uses, connects through it to servers of the test's own on
// loopback addresses.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NetworkProxy.h"

namespace marvolt::strip {
namespace {

// A server on a free port of 127.0.0.1 that takes every connection and
// reads all that comes, on a thread of its own.
class TSink {
public:
    TSink() {
        Listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port in the address is still 0, so bind lets the kernel pick a free one and
        // getsockname reads it back. Once listen has succeeded, clients can connect even before
        // the worker first accepts.
        if (bind(Listening, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(Listening, 256) != 0 ||
            getsockname(Listening, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on a loopback port");
        Port = ntohs(address.sin_port);
        Worker = std::thread([this] {
            for (int connection; (connection = accept(Listening, nullptr, nullptr)) >= 0;) {
                ++Connections;
                // The thread holds only its own copy of the descriptor and nothing of the sink, so
                // it may outlive the sink.
                std::thread([connection] {
                    char buffer[65536];
                    // Reading on until the peer closes keeps the socket buffers from filling up,
                    // which would block the sender in the traffic test.
                    while (read(connection, buffer, sizeof buffer) > 0) {
                    }
                    close(connection);
                }).detach();
            }
        });
    }
    // The shutdown makes the blocked accept fail, which ends the worker's loop. The descriptor is
    // closed only after the join, so the worker cannot call accept on a number that has been
    // reused.
    ~TSink() {
        shutdown(Listening, SHUT_RDWR);
        Worker.join();
        close(Listening);
    }

    int Port = 0;
    std::atomic<int> Connections = 0;

private:
    int Listening = -1;
    std::thread Worker;
};

// A proxy for a page at the address given, and the reasons it ended it for.
struct TProxy {
    explicit TProxy(const std::string& page)
        : Address(StartNetworkProxy(page.c_str(), [this](const char* why) {
              std::lock_guard guard(Lock);
              Ends.push_back(why);
          })) {
        if (Address.empty()) throw std::runtime_error("the proxy did not start");
    }

    // Hands out a copy made under the lock, so a test can compare it while the proxy's callback
    // may still add a reason.
    std::vector<std::string> EndedFor() {
        std::lock_guard guard(Lock);
        return Ends;
    }

    // The proxy's own port, from its address.
    int Port() const { return std::stoi(Address.substr(Address.rfind(':') + 1)); }

    // Lock and Ends must stay declared before Address: members are initialised in this order, and
    // the callback given to the proxy while Address is initialised uses both.
    std::mutex Lock;
    std::vector<std::string> Ends;
    const std::string Address;
};

// A connection through a proxy to HOST:PORT ("[::1]:80"), or the error.
GSocketConnection* Connect(const std::string& proxy, const std::string& target, GError** error) {
    // The null list of hosts to ignore means that loopback targets go through the proxy too.
    g_autoptr(GProxyResolver) resolver = g_simple_proxy_resolver_new(proxy.c_str(), nullptr);
    g_autoptr(GSocketClient) client = g_socket_client_new();
    g_socket_client_set_proxy_resolver(client, resolver);
    // The default port is 0, so the target has to name its port. The caller owns the connection
    // returned, which is null when the error is set.
    return g_socket_client_connect_to_host(client, target.c_str(), 0, nullptr, error);
}

// The exact error code matters: a target that merely does not answer must not count as refused by
// the proxy.
bool Refused(const std::string& proxy, const std::string& target, GIOErrorEnum why) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GSocketConnection) connection = Connect(proxy, target, &error);
    return !connection && g_error_matches(error, G_IO_ERROR, why);
}

TEST(NetworkProxy, APublicPageReachesNothingOfThisMachineInAnySpelling) {
    TSink service;
    TProxy proxy("https://www.marvolt.test/marvolt.php");
    const std::string port = ":" + std::to_string(service.Port);
    for (const std::string host : {"127.0.0.1", "127.1", "2130706433", "0x7f000001", "localhost",
                                   "0.0.0.0", "[::ffff:127.0.0.1]", "[::1]"})
        EXPECT_TRUE(Refused(proxy.Address, host + port, G_IO_ERROR_PROXY_NOT_ALLOWED)) << host;
    EXPECT_EQ(service.Connections, 0);
    EXPECT_EQ(proxy.EndedFor(), std::vector<std::string>{});
}

TEST(NetworkProxy, APageOnThisMachineReachesItButNeverTheProxyItself) {
    // Two servers, because the page may reach any port of its machine and not just the one it came
    // from.
    TSink page, service;
    TProxy proxy("http://127.0.0.1:" + std::to_string(page.Port) + "/marvolt.php");
    const auto through = [&](const std::string& target) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GSocketConnection) connection = Connect(proxy.Address, target, &error);
        return connection != nullptr;
    };
    EXPECT_TRUE(through("127.0.0.1:" + std::to_string(page.Port))) << "the page's own server";
    EXPECT_TRUE(through("localhost:" + std::to_string(service.Port)));
    // The host is allowed, as the lines above show, so it is the proxy's own port that must cause
    // the refusal, in whichever spelling.
    for (const std::string host : {"127.0.0.1", "localhost", "0.0.0.0", "[::ffff:127.0.0.1]"})
        EXPECT_TRUE(Refused(proxy.Address, host + ":" + std::to_string(proxy.Port()),
                            G_IO_ERROR_PROXY_NOT_ALLOWED))
            << host;
    EXPECT_TRUE(Refused(proxy.Address, "224.0.0.1:80", G_IO_ERROR_PROXY_NOT_ALLOWED));
}

TEST(NetworkProxy, OnlyTheEngineKnowsItsPassword) {
    TSink page;
    const std::string address = "127.0.0.1:" + std::to_string(page.Port);
    TProxy proxy("http://" + address + "/marvolt.php");
    // Keeps the part from the @ on, so that the same proxy can be addressed with a wrong password,
    // or with none once the @ is dropped too.
    const std::string at = proxy.Address.substr(proxy.Address.find('@'));
    EXPECT_TRUE(Refused("socks5://strip:guessed" + at, address, G_IO_ERROR_PROXY_AUTH_FAILED));
    EXPECT_TRUE(Refused("socks5://" + at.substr(1), address, G_IO_ERROR_PROXY_NEED_AUTH));
    EXPECT_EQ(page.Connections, 0);
}

TEST(NetworkProxy, EndsThePageWhenItsTrafficPassesTheBound) {
    TSink page;
    const std::string address = "127.0.0.1:" + std::to_string(page.Port);
    TProxy proxy("http://" + address + "/marvolt.php");
    g_autoptr(GError) error = nullptr;
    g_autoptr(GSocketConnection) connection = Connect(proxy.Address, address, &error);
    ASSERT_NE(connection, nullptr) << error->message;
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    const std::string chunk(1 << 16, 'x');
    long long sent = 0;
    // Stops at 64 MB in case the bound never acts. Otherwise a write fails once the proxy has cut
    // the connection, and that last chunk is not counted.
    while (sent < (64LL << 20) &&
           g_output_stream_write_all(out, chunk.data(), chunk.size(), nullptr, nullptr, nullptr))
        sent += static_cast<long long>(chunk.size());
    // The bound is 20 MB, but the sender also counts bytes that still sat in buffers at the cut,
    // so the upper limit leaves room for them.
    EXPECT_LT(sent, 32LL << 20) << "the proxy passed on all of it";
    EXPECT_GE(sent, 20LL << 20) << "16 MB and 4 MB pass";
    EXPECT_EQ(proxy.EndedFor(),
              std::vector<std::string>{"the page moved too much over the network"});
    EXPECT_TRUE(Refused(proxy.Address, address, G_IO_ERROR_PROXY_FAILED)) << "after the end";
}

TEST(NetworkProxy, EndsThePageWhenItOpensTooManyConnections) {
    TSink page;
    const std::string address = "127.0.0.1:" + std::to_string(page.Port);
    TProxy proxy("http://" + address + "/marvolt.php");
    int opened = 0;
    // Each connection is closed again at the end of its round, so the bound counts connections
    // opened, not those open at once.
    for (; opened < 200; ++opened) {
        g_autoptr(GError) error = nullptr;
        g_autoptr(GSocketConnection) connection = Connect(proxy.Address, address, &error);
        if (!connection) break;
    }
    // 50 are free and 60 more fit in one window, so the 111th attempt fails and the break leaves
    // the count at 110.
    EXPECT_EQ(opened, 50 + 60);
    EXPECT_EQ(proxy.EndedFor(), std::vector<std::string>{"the page opened too many connections"});
}

}  // namespace
}  // namespace marvolt::strip
