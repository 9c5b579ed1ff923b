// A small web server on 127.0.0.1 and a free port (or where TListen
// says), for tests and benchmarks.  It answers every path with one page unless a path has an
// answer of its own, counts the requests per path (with its query), and
// runs on a thread of its own, so a test may wait for it in any way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct _GHashTable GHashTable;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;

namespace marvolt::test {

struct TAnswer {
    int StatusCode = 200;
    std::string Body;
    std::string ContentType = "text/html";
    std::vector<std::pair<std::string, std::string>> Headers;  // further response headers
    // Counted, but held as by Hold() until Release(): a load that never ends.
    bool Withheld = false;
};

// Plain http, or https with the certificate of the tests' own authority
// (TestAuthority.h), which the strip trusts only where the test program has
// made it trusted.
enum class TScheme { Http, Https };

// Where a server listens: by default a free port of 127.0.0.1.  Address
// may be another address of this machine, or "*" for all of them; Host is
// the name its address goes by in the server's addresses.
struct TListen {
    std::string Address = "127.0.0.1";
    int Port = 0;  // 0: a free one
    std::string Host;
    TScheme Scheme = TScheme::Http;
};

class TLoopbackServer {
public:
    explicit TLoopbackServer(TAnswer page, TListen listen = {});
    TLoopbackServer(TAnswer page, TScheme scheme);
    TLoopbackServer(int status, std::string body);
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    // The answer for one path, instead of the page.
    void Answer(const std::string& path, TAnswer answer);

    // http://HOST:PORT (or https://) followed by the path (127.0.0.1 by
    // default).
    std::string Url(const std::string& path) const;

    // The requests for a path ("/typed?23" for a path with its query), and
    // for all paths.
    int Requests(const std::string& path) const;
    int Requests() const;

    // While held, requests are counted but not answered.
    void Hold();
    void Release();

    // Waits for the first answer; its moment, or nothing at the deadline.
    std::optional<std::chrono::steady_clock::time_point> WaitForFirstAnswer(
        std::chrono::steady_clock::time_point deadline) const;

    // The address of the page path on a loopback port on which nothing
    // listens, for the rest of the program: a connection to it is refused
    // at once.
    static std::string ClosedUrl(const std::string& path = "/marvolt.php");

private:
    static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                       void* server);
    void Respond(SoupServerMessage* message, const std::string& path);
    void Run(std::promise<int>& started);

    const TAnswer Page;
    const TListen Where;
    GMainContext* Context = nullptr;
    GMainLoop* Loop = nullptr;
    int Port = 0;
    mutable std::mutex Lock;
    mutable std::condition_variable Answered;
    std::map<std::string, TAnswer> Answers;
    std::map<std::string, int> Counts;
    std::vector<std::pair<SoupServerMessage*, std::string>> Waiting;  // while held
    bool Held = false;
    std::optional<std::chrono::steady_clock::time_point> FirstAnswer;
    std::thread Worker;
};

}  // namespace marvolt::test
