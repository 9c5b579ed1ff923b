// A program started on the virtual display in a process group of its own,
// so that it ends together with every process it started.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "VirtualDisplay.h"

namespace marvolt::probe {

using TEnvironment = std::vector<std::pair<std::string, std::string>>;

class TProgram {
public:
    // Starts `command` (a path or a name on PATH) with DISPLAY set to the
    // display and the environment changes given; its output goes to `log`.
    TProgram(const std::string& command, const std::string& display,
             const TEnvironment& environment, const std::string& log = "/dev/null");
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    pid_t Pid() const { return Process; }
    Clock::time_point StartedAt() const { return Started; }

    // Whether it still runs; `status` gets how it ended otherwise.
    bool Running(std::string& status);

    // Ends the program and all it started.
    void Stop();

private:
    pid_t Process = -1;
    bool Reaped = false;
    bool Stopped = false;
    Clock::time_point Started;
};

// A loopback TCP port bound but never listened on: connections to it are
// refused at once.  Free while the object lives.
class TClosedPort {
public:
    TClosedPort();
    ~TClosedPort();
    TClosedPort(const TClosedPort&) = delete;
    TClosedPort& operator=(const TClosedPort&) = delete;

    int Port() const { return Number; }

private:
    int Socket = -1;
    int Number = 0;
};

}  // namespace marvolt::probe
