// What the kernel says of the strip's processes, read from /proc.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace marvolt::strip {

// A whole file, empty when it cannot be read.
std::string ReadFile(const std::string& path);

std::string ProcPath(pid_t pid, const char* file);

// A process's threads, by id.
std::vector<std::string> Threads(pid_t pid);

// The children of a process, started from any of its threads.
std::vector<pid_t> Children(pid_t pid);

// How long a thread has run and waited to run, in ns, from its schedstat.
long long BusyNs(pid_t pid, const std::string& thread);

// What the kernel says of a process in /proc/PID/status; Name is empty for
// one that has gone.
struct TStatus {
    std::string Name;
    long AnonKb = 0, FileKb = 0, ShmemKb = 0;
    bool NoNewPrivileges = false, NoCapabilities = false;
};

TStatus Status(pid_t pid);

}  // namespace marvolt::strip
