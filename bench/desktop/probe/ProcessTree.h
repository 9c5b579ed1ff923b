// A process and all its descendants as /proc shows them: the memory of
// each, from smaps_rollup, and their processor time.  PSS (proportional set
// size) shares each page among the processes that map it, so it also moves
// with other programs that map the same libraries; the anonymous memory
// (heap, stacks, copied-on-write pages) is the process's own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace marvolt::probe {

struct TProcessMemory {
    pid_t Pid;
    std::string Name;  // the command name, /proc/PID/comm
    long PssKb;
    long AnonKb;
};

// The process and its descendants, the process first.
std::vector<pid_t> ProcessTree(pid_t root);

struct TMemory {
    long PssKb = 0;
    long AnonKb = 0;
};

// The memory of one process in kB; zero when it has gone.
TMemory Memory(pid_t pid);

// Every process of the tree with its PSS.
std::vector<TProcessMemory> TreeMemory(pid_t root);

TMemory Total(const std::vector<TProcessMemory>& tree);

// User plus system time of the whole tree, in seconds.
double TreeCpuSeconds(pid_t root);

}  // namespace marvolt::probe
