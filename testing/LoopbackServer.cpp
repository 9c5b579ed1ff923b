/*
 * Serves canned answers over HTTP or HTTPS from a worker thread, while the test's thread sets
 * answers, counts requests and holds replies back. The constructor blocks until the worker reports
 * its port or its failure through a promise. A request is counted, then either answered at once or
 * paused in Waiting until Release() has the worker answer it. Lock guards what both threads touch;
 * work on the server's messages is passed to the worker through Context.
 */
#include "LoopbackServer.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <stdexcept>

#include "TestAuthority.h"

namespace marvolt::test {

TLoopbackServer::TLoopbackServer(TAnswer page, TScheme scheme)
    : TLoopbackServer(std::move(page), [scheme] {
          TListen listen;
          listen.Scheme = scheme;
          return listen;
      }()) {}

TLoopbackServer::TLoopbackServer(TAnswer page, TListen listen)
    : Page(std::move(page)), Where(std::move(listen)) {
    // The worker sets Context and Loop before it fulfils the promise, so both can be used once
    // get() has returned. On failure get() rethrows the worker's exception, and the thread must be
    // joined first: destroying a joinable std::thread ends the program.
    std::promise<int> started;
    auto port = started.get_future();
    Worker = std::thread([this, &started] { Run(started); });
    try {
        Port = port.get();
    } catch (...) {
        Worker.join();
        throw;
    }
}

TLoopbackServer::TLoopbackServer(int status, std::string body)
    : TLoopbackServer([&] {
          TAnswer page;
          page.StatusCode = status;
          page.Body = std::move(body);
          return page;
      }()) {}

TLoopbackServer::~TLoopbackServer() {
    // Requests still waiting are answered before the loop is told to quit: both calls queue on
    // Context with the same priority and run in that order. Being queued, the quit also takes
    // effect if the worker has not yet entered g_main_loop_run.
    Release();
    g_main_context_invoke(
        Context,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        Loop);
    Worker.join();
}

// The server lives and dies on the worker thread, in a main context of its
// own; everything it does runs there.
void TLoopbackServer::Run(std::promise<int>& started) {
    Context = g_main_context_new();
    g_main_context_push_thread_default(Context);
    Loop = g_main_loop_new(Context, FALSE);
    g_autoptr(GError) error = nullptr;
    g_autoptr(GTlsCertificate) certificate =
        Where.Scheme == TScheme::Https
            ? g_tls_certificate_new_from_pem(TestServerCertificate(), -1, &error)
            : nullptr;
    g_autoptr(SoupServer) server = soup_server_new("tls-certificate", certificate, nullptr);
    const auto flags =
        static_cast<SoupServerListenOptions>(certificate ? SOUP_SERVER_LISTEN_HTTPS : 0);
    // The address stays null for "*", which listens on all interfaces instead, and for text that
    // is no IP address; the latter sets no error, hence the "not an address" message below.
    g_autoptr(GSocketAddress) address =
        Where.Address == "*" ? nullptr
                             : g_inet_socket_address_new_from_string(
                                   Where.Address.c_str(), static_cast<guint>(Where.Port));
    // The test of error comes first because a certificate that failed to load leaves flags at 0,
    // and the server would otherwise listen in plain HTTP where HTTPS was asked for.
    const bool listening =
        !error &&
        (Where.Address == "*"
             ? soup_server_listen_all(server, static_cast<guint>(Where.Port), flags, &error)
             : address && soup_server_listen(server, address, flags, &error));
    if (!listening) {
        started.set_exception(std::make_exception_ptr(
            std::runtime_error("cannot listen on " + Where.Address + ": " +
                               (error ? error->message : "not an address"))));
    } else {
        soup_server_add_handler(server, nullptr, &TLoopbackServer::Handle, this, nullptr);
        // The port is read back from the server, since a requested port of 0 lets the system
        // choose one.
        GSList* uris = soup_server_get_uris(server);
        const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        started.set_value(port);
        g_main_loop_run(Loop);
    }
    soup_server_disconnect(server);
    // The server is let go while its context is still alive and current, so that the loop below
    // can finish what it leaves behind; clearing the pointer keeps g_autoptr from releasing it
    // again.
    g_clear_object(&server);
    g_main_loop_unref(Loop);
    g_main_context_pop_thread_default(Context);
    // Whatever the server left to the context (closed connections) ends here.
    while (g_main_context_iteration(Context, FALSE)) {
    }
    g_main_context_unref(Context);
}

void TLoopbackServer::Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                             void* server) {
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    // Requests are counted with their query but answers are looked up without it: "/a?x=1" counts
    // under "/a?x=1" and gets the answer set for "/a".
    std::string counted = path;
    if (query) counted += std::string("?") + query;
    auto& self = *static_cast<TLoopbackServer*>(server);
    std::unique_lock guard(self.Lock);
    ++self.Counts[counted];
    const auto own = self.Answers.find(path);
    if (self.Held || (own != self.Answers.end() && own->second.Withheld)) {
        // The message outlives this call, so it is paused and a reference is kept until Release()
        // answers it. It has already been counted, so Requests() includes requests that are still
        // waiting.
        soup_server_message_pause(message);
        self.Waiting.emplace_back(static_cast<SoupServerMessage*>(g_object_ref(message)), path);
        return;
    }
    // Respond() takes Lock itself, so it must be free by then.
    guard.unlock();
    self.Respond(message, path);
}

void TLoopbackServer::Respond(SoupServerMessage* message, const std::string& path) {
    // Lock is kept to the end because answer refers into Page or Answers, where Answer() may
    // replace an entry from another thread. The body is copied into the message for the same
    // reason.
    std::lock_guard guard(Lock);
    const auto own = Answers.find(path);
    const TAnswer& answer = own == Answers.end() ? Page : own->second;
    soup_server_message_set_status(message, static_cast<guint>(answer.StatusCode), nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : answer.Headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    soup_server_message_set_response(message, answer.ContentType.c_str(), SOUP_MEMORY_COPY,
                                     answer.Body.data(), answer.Body.size());
    // Only the first answer sets the time; it is taken when the response is filled in, not when
    // the client has received it.
    if (!FirstAnswer) FirstAnswer = std::chrono::steady_clock::now();
    Answered.notify_all();
}

void TLoopbackServer::Answer(const std::string& path, TAnswer answer) {
    std::lock_guard guard(Lock);
    Answers[path] = std::move(answer);
}

std::string TLoopbackServer::Url(const std::string& path) const {
    const std::string& host = Where.Host.empty() ? Where.Address : Where.Host;
    return std::string(Where.Scheme == TScheme::Https ? "https" : "http") + "://" + host + ":" +
           std::to_string(Port) + path;
}

int TLoopbackServer::Requests(const std::string& path) const {
    std::lock_guard guard(Lock);
    const auto found = Counts.find(path);
    return found == Counts.end() ? 0 : found->second;
}

int TLoopbackServer::Requests() const {
    std::lock_guard guard(Lock);
    int total = 0;
    for (const auto& [path, count] : Counts) total += count;
    return total;
}

void TLoopbackServer::Hold() {
    std::lock_guard guard(Lock);
    Held = true;
}

// Ends Hold() and answers what has been waiting, without blocking for it: the answers are made
// later on the worker. A path whose own answer is Withheld stays so, and later requests for it
// wait for the next Release().
void TLoopbackServer::Release() {
    {
        std::lock_guard guard(Lock);
        Held = false;
    }
    g_main_context_invoke(
        Context,
        [](gpointer server) {
            auto& self = *static_cast<TLoopbackServer*>(server);
            // The list is swapped out under Lock and worked through without it, as Respond() locks
            // again for each message.
            std::vector<std::pair<SoupServerMessage*, std::string>> waiting;
            {
                std::lock_guard guard(self.Lock);
                waiting.swap(self.Waiting);
            }
            for (auto& [held, path] : waiting) {
                g_autoptr(SoupServerMessage) message = held;  // the reference held while waiting
                self.Respond(message, path);
                soup_server_message_unpause(message);
            }
            return G_SOURCE_REMOVE;
        },
        this);
}

std::optional<std::chrono::steady_clock::time_point> TLoopbackServer::WaitForFirstAnswer(
    std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock guard(Lock);
    // The predicate covers an answer given before the call, which returns at once, and spurious
    // wake-ups; at the deadline the result is empty.
    Answered.wait_until(guard, deadline, [this] { return FirstAnswer.has_value(); });
    return FirstAnswer;
}

// Gives a URL where connections are refused: binding to port 0 has the system pick a free loopback
// port, and nothing listens on it.
std::string TLoopbackServer::ClosedUrl(const std::string& path) {
    GSocket* socket =
        g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    g_autoptr(GInetAddress) loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    g_autoptr(GSocketAddress) any = g_inet_socket_address_new(loopback, 0);
    const bool bound = socket && g_socket_bind(socket, any, FALSE, nullptr);
    g_autoptr(GSocketAddress) local = bound ? g_socket_get_local_address(socket, nullptr) : nullptr;
    if (!local) throw std::runtime_error("cannot bind a loopback port");
    const int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
    // The socket stays bound, without listening, until the program ends, so
    // that no other server can be given the port.
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace marvolt::test
