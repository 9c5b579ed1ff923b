// A loopback HTTP server on a free port that answers every request with
// one small HTML page, and notes when it first served it.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "VirtualDisplay.h"

namespace marvolt::bench {

class TPageServer {
public:
    TPageServer();
    ~TPageServer();
    TPageServer(const TPageServer&) = delete;
    TPageServer& operator=(const TPageServer&) = delete;

    // http://127.0.0.1:PORT/marvolt.php
    std::string Address() const;

    int Requests() const { return Served; }

    // Waits until the first answer has gone out; its moment, or nothing at
    // the deadline.
    std::optional<probe::Clock::time_point> WaitForFirstAnswer(
        probe::Clock::time_point deadline) const;

private:
    void Serve();

    int Listener = -1;
    int Port = 0;
    std::atomic<int> Served{0};
    std::atomic<probe::Clock::rep> FirstAnswer{0};
    std::atomic<bool> Stopping{false};
    std::thread Worker;
};

}  // namespace marvolt::bench
