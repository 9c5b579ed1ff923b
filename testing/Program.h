// A program started for a test, a benchmark or the soak run: in a process
// group of its own, ending at the latest with the process that started it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marvolt::test {

using Clock = std::chrono::steady_clock;

// Environment changes: a value sets the variable, no value unsets it.
using TEnvironment = std::vector<std::pair<std::string, std::optional<std::string>>>;

class TProgram {
public:
    // Starts argv[0] (a path, or a name looked up on PATH) with the
    // environment changed as given.  Its standard output and error are
    // appended to the files named, or dropped when a name is empty.
    TProgram(const std::vector<std::string>& argv, const TEnvironment& environment = {},
             const std::string& output = "", const std::string& errors = "");
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    pid_t Pid() const { return Process; }
    Clock::time_point StartedAt() const { return Started; }

    // Whether it still runs; `how` gets how it ended otherwise.
    bool Running(std::string* how = nullptr);

    // Waits for its end: the exit code, or -1 when a signal ended it or it
    // did not end within the patience (it is then killed).
    int ExitCode(std::chrono::milliseconds patience = std::chrono::seconds(20));

    // Ends the program and every process it started.
    void Stop();

private:
    bool Reap(int options);

    pid_t Process = -1;
    bool Reaped = false;
    int WaitStatus = 0;
    Clock::time_point Started;
};

}  // namespace marvolt::test
