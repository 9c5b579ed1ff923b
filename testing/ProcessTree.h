// A process and all its descendants as /proc shows them: the memory of
// each, from smaps_rollup, its processor time, its context switches, its
// status and its namespaces.
// PSS (proportional set size) shares each page among the processes that
// map it, so it also moves with other programs that map the same
// libraries; the unshared memory (pages no other process maps) and the
// anonymous memory (heap, stacks, copied-on-write pages) are the process's own.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace marvolt::test {

struct TMemory {
    long PssKb = 0;
    long UnsharedKb = 0;
    long AnonKb = 0;
    long RssKb = 0;
};

struct TProcessMemory : TMemory {
    pid_t Pid = 0;
    std::string Name;  // the command name, /proc/PID/comm
};

// The process and its descendants, the process first.
std::vector<pid_t> ProcessTree(pid_t root);

// The parent of a process, 0 when it has gone.
pid_t ParentOf(pid_t pid);

// The command name of a process, "" when it has gone.
std::string CommandName(pid_t pid);

// The memory of one process; zero when it has gone.
TMemory Memory(pid_t pid);

// Every process of the tree with its memory.
std::vector<TProcessMemory> TreeMemory(pid_t root);

TMemory Total(const std::vector<TProcessMemory>& processes);

// User plus system time of the whole tree, in seconds.
double TreeCpuSeconds(pid_t root);

// Context switches, voluntary and not, of every thread of one process, and
// of the whole tree, by thread.
std::map<pid_t, long> ContextSwitches(pid_t pid);
std::map<pid_t, long> TreeContextSwitches(pid_t root);

// The context switches from one count to a later one: those of the threads
// alive at the later count since the earlier one (a thread that ended in
// between counts no more).
long SwitchesBetween(const std::map<pid_t, long>& earlier, const std::map<pid_t, long>& later);

// Whether the process maps a file whose path contains the text.
bool MapsFile(pid_t pid, const std::string& text);

// The fields of /proc/PID/status by name ("NoNewPrivs", "RssAnon" ...), their
// values as written there ("1", "1024 kB"); empty when the process has gone.
std::map<std::string, std::string> ProcessStatus(pid_t pid);

// The inode of one of the process's namespaces ("mnt", "user" ...), 0 when
// it cannot be read.
ino_t Namespace(pid_t pid, const std::string& kind);

}  // namespace marvolt::test
