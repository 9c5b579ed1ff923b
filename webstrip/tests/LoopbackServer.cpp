/*
 * Serves one fixed answer over real sockets, with one thread that accepts and one more for each
 * connection. The constructor binds and listens before it starts the accepting thread, so a client
 * can connect as soon as the object exists. Each worker reads a request, counts its path, waits
 * while the server is held, then answers and ends the connection. The count, the hold flag and the
 * connection list are changed under one mutex. The destructor wakes and joins the threads before
 * it closes their sockets.
 */
#include "LoopbackServer.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A socket bound to 127.0.0.1 on a port the system picks.
int BoundSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, which asks the system for a free one; getsockname then reads back
    // which one it gave.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback socket");
    port = ntohs(address.sin_port);
    return fd;
}

std::string Reason(int status) {
    return status == 200 ? "OK" : "Internal Server Error";
}

}  // namespace

TLoopbackServer::TLoopbackServer(int status, std::string body)
    : Status(status), Body(std::move(body)) {
    // Listener and Port are set before the thread starts and not changed after, so Serve and Url
    // read them without the lock.
    Listener = BoundSocket(Port);
    if (listen(Listener, 8) != 0) throw std::runtime_error("cannot listen on the loopback socket");
    Acceptor = std::thread([this] { Serve(); });
}

TLoopbackServer::~TLoopbackServer() {
    // Workers waiting in Answer must be let go first, or joining them below would never end.
    Release();
    // This makes the blocked accept4 fail, so Serve returns. Once its thread is joined,
    // Connections and Workers can no longer grow and are read without the lock.
    shutdown(Listener, SHUT_RDWR);
    Acceptor.join();
    // Wakes a worker still reading from a client that sent no full request. The descriptors are
    // closed only after the joins, so that no worker uses a number the system has given out again.
    for (const int connection : Connections) shutdown(connection, SHUT_RDWR);
    for (auto& worker : Workers) worker.join();
    for (const int connection : Connections) close(connection);
    close(Listener);
}

// The path needs its leading slash, since it follows the port directly.
std::string TLoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port) + path;
}

int TLoopbackServer::Requests(const std::string& path) const {
    // The key is the request's target as sent, query included, so "/a?x" and "/a" count apart.
    std::lock_guard guard(Lock);
    const auto found = Counts.find(path);
    return found == Counts.end() ? 0 : found->second;
}

void TLoopbackServer::Hold() {
    std::lock_guard guard(Lock);
    Held = true;
}

void TLoopbackServer::Release() {
    {
        std::lock_guard guard(Lock);
        Held = false;
    }
    // Notified after the lock is let go, so the woken workers can take it at once.
    Released.notify_all();
}

// The socket stays bound, without listening, until the program ends: a
// connection is refused, and no other server can be given the port.
int TLoopbackServer::ClosedPort() {
    int port = 0;
    BoundSocket(port);
    return port;
}

void TLoopbackServer::Serve() {
    for (;;) {
        const int connection = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        std::lock_guard guard(Lock);
        Connections.push_back(connection);
        Workers.emplace_back([this, connection] { Answer(connection); });
    }
}

void TLoopbackServer::Answer(int connection) {
    std::string request;
    char buffer[4096];
    // Looks through all the bytes so far, since the blank line that ends the headers may be split
    // between two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4. With
    // no space at all both searches give npos and nothing is counted.
    const auto pathStart = request.find(' ');
    const auto pathEnd = request.find(' ', pathStart + 1);
    if (pathStart != std::string::npos && pathEnd != std::string::npos) {
        std::unique_lock guard(Lock);
        // Counted before the wait, so a test can see that a held request has arrived. The wait
        // gives up the lock, which lets Requests, Release and other workers go on.
        ++Counts[request.substr(pathStart + 1, pathEnd - pathStart - 1)];
        Released.wait(guard, [this] { return !Held; });
    }
    const std::string answer =
        "HTTP/1.1 " + std::to_string(Status) + " " + Reason(Status) +
        "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(Body.size()) +
        "\r\nConnection: close\r\n\r\n" + Body;
    // send may take only part of the answer, so the rest is sent from where it stopped.
    // MSG_NOSIGNAL turns a client that has gone into an error instead of a signal that would end
    // the test program.
    for (std::size_t sent = 0; sent < answer.size();) {
        const ssize_t put =
            send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) break;
        sent += static_cast<std::size_t>(put);
    }
    // Ends the connection for the client but keeps the descriptor, which is still in Connections:
    // closed here, its number could be reused and the destructor would then close a stranger's.
    shutdown(connection, SHUT_RDWR);
}
