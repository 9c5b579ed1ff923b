/*
 * Serves one fixed page over loopback HTTP from a single worker thread. The constructor binds and
 * listens before it starts the thread, so a client can connect as soon as the object exists. The
 * worker takes connections one after another and publishes its progress through atomics, which
 * WaitForFirstAnswer polls from the caller's thread. The destructor raises a flag, joins the
 * worker and only then closes the socket the worker polls.
 */
#include "PageServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace marvolt::bench {

namespace {

constexpr char Page[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Marvolt</title></head>"
    "<body style=\"margin:0;background:#1f5fbf;color:#fff;font:bold 14px sans-serif;"
    "line-height:38px;text-align:center\">Marvolt &ndash; www.marvolt.sk</body></html>";

void Answer(int connection) {
    // The request is read up to its blank line; its content does not matter.
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{connection, POLLIN, 0};
        // The limit is per wait: a client that connects and sends nothing holds up the single
        // worker for 2 s.
        if (poll(&readable, 1, 2000) <= 0) return;
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string body = Page;
    const std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // write may take only part of the reply, so each round goes on from the first unsent byte.
    for (std::size_t sent = 0; sent < reply.size();) {
        const ssize_t put = write(connection, reply.data() + sent, reply.size() - sent);
        if (put <= 0) return;
        sent += static_cast<std::size_t>(put);
    }
}

}  // namespace

TPageServer::TPageServer() {
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the zeroing, which makes bind choose a free one; getsockname below
    // reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(Listener, 8) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
    Port = ntohs(address.sin_port);
    Worker = std::thread([this] { Serve(); });
}

TPageServer::~TPageServer() {
    Stopping = true;
    Worker.join();
    close(Listener);
}

std::string TPageServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(Port) + "/marvolt.php";
}

std::optional<probe::Clock::time_point> TPageServer::WaitForFirstAnswer(
    probe::Clock::time_point deadline) const {
    while (Served == 0 && probe::Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Read again after the loop, so that an answer during the last sleep counts even if the
    // deadline has passed meanwhile.
    if (Served == 0) return std::nullopt;
    return probe::Clock::time_point(probe::Clock::duration(FirstAnswer.load()));
}

void TPageServer::Serve() {
    while (!Stopping) {
        pollfd incoming{Listener, POLLIN, 0};
        // Waking every 100 ms lets the loop look at Stopping, so the destructor's join does not
        // hang on a client that never comes.
        if (poll(&incoming, 1, 100) <= 0) continue;
        const int connection = accept(Listener, nullptr, nullptr);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
        // The time is stored before Served leaves 0, so a waiter that sees a nonzero count finds
        // the time already set.
        if (Served == 0) FirstAnswer = probe::Clock::now().time_since_epoch().count();
        ++Served;
    }
}

}  // namespace marvolt::bench
