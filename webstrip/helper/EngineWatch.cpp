// The engine's processes, watched from outside.
#include "EngineWatch.h"

#include <signal.h>
#include <unistd.h>
// glibc 2.36 declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace marvolt::strip {

namespace {

// The engine's check cannot stop a page that allocates within one long
// script (its main loop does not run meanwhile), nor a fast one between two
// checks.  This process therefore also watches the engine's processes from
// outside, ten times a second, and ends one that grows past the limit: the
// page is then unavailable.  The web process of a small page is about
// 155 MB resident, most of it shared libraries.  The watch has a thread of
// its own, so it goes on while the main loop is busy; it costs some 2 ms of
// processor time a second.
constexpr auto WatchInterval = std::chrono::milliseconds(100);
constexpr unsigned WatchTicksPerSecond = 10;
constexpr long ChildResidentLimitMB = 300;

// The same watch ends a page that keeps the processor busy (an endless
// script, or work the strip has no use for): more than this share of one
// core over the last ten seconds.  Loading and drawing the page take a
// fraction of that, and the engine itself notices a page that does not
// answer only when it is asked something (when the user points at it).
constexpr std::size_t CpuWindowSeconds = 10;
constexpr long CpuLimitPercent = 60;

// The engine starts its web and network processes as children of this
// process, from its main thread; the kernel lists them in the main thread's
// "children" file (on kernels without it, nothing is watched).

std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    gchar* text = nullptr;
    const std::string path = "/proc/self/task/" + std::to_string(getpid()) + "/children";
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) return children;
    for (char* cursor = text; *cursor;) {
        char* end = nullptr;
        const long pid = std::strtol(cursor, &end, 10);
        if (end == cursor) break;
        children.push_back(static_cast<pid_t>(pid));
        cursor = end;
    }
    g_free(text);
    return children;
}

// Resident memory in MB, or -1 for a process that is gone.
long ResidentMB(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(file, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(file);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Processor time used so far in clock ticks, or -1 for a process that is gone.
long CpuTicks(pid_t pid) {
    gchar* text = nullptr;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    if (!g_file_get_contents(path.c_str(), &text, nullptr, nullptr)) return -1;
    // The fields after the command name, which may hold spaces: state is
    // the 3rd field of the line, utime the 14th and stime the 15th.
    long user = -1, system = -1;
    if (const char* rest = std::strrchr(text, ')'))
        if (std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user,
                        &system) != 2)
            user = system = -1;
    g_free(text);
    return user < 0 ? -1 : user + system;
}

struct TWatched {
    pid_t Pid;
    int Handle;            // pidfd: signals reach this process, never a reused id
    std::deque<long> Cpu;  // CpuTicks() once a second, the newest last
};

// Ends a watched process and tells the main loop why.
void EndWatched(const TWatched& child, TStrip& strip, const char* why) {
    pidfd_send_signal(child.Handle, SIGKILL, nullptr, 0);
    struct TReport {
        TStrip& Strip;
        const char* Why;
    };
    g_idle_add(
        [](gpointer data) {
            const auto* report = static_cast<TReport*>(data);
            Unavailable(report->Strip, report->Why);
            delete report;
            return gboolean(G_SOURCE_REMOVE);
        },
        new TReport{strip, why});
}

// The watch's thread: runs until it has ended a process, or with this one.
void Watch(TStrip& strip) {
    std::vector<TWatched> watched;
    for (unsigned tick = 0;; ++tick) {
        std::this_thread::sleep_for(WatchInterval);
        const bool second = tick % WatchTicksPerSecond == 0;
        if (second) {
            std::vector<TWatched> current;
            for (pid_t pid : Children()) {
                auto known = std::find_if(watched.begin(), watched.end(),
                                          [pid](const TWatched& w) { return w.Pid == pid; });
                if (known != watched.end()) {
                    current.push_back(std::move(*known));
                    known->Handle = -1;  // now held by `current`
                } else if (const int handle = pidfd_open(pid, 0); handle >= 0) {
                    current.push_back(TWatched{pid, handle, {}});
                }
            }
            for (const TWatched& gone : watched)
                if (gone.Handle >= 0) close(gone.Handle);
            watched = std::move(current);
        }
        for (TWatched& child : watched) {
            if (ResidentMB(child.Pid) > ChildResidentLimitMB) {
                EndWatched(child, strip, "the page used too much memory");
                return;
            }
            if (!second) continue;
            const long ticks = CpuTicks(child.Pid);
            if (ticks < 0) continue;
            child.Cpu.push_back(ticks);
            if (child.Cpu.size() <= CpuWindowSeconds) continue;
            child.Cpu.pop_front();
            const long used = child.Cpu.back() - child.Cpu.front();
            if (used * 100 > CpuLimitPercent * sysconf(_SC_CLK_TCK) * long(CpuWindowSeconds)) {
                EndWatched(child, strip, "the page kept the processor busy");
                return;
            }
        }
    }
}

}  // namespace

void StartEngineWatch(TStrip& strip) {
    std::thread([&strip] { Watch(strip); }).detach();
}

// The engine's processes end when this process closes its connections to
// them, but one that is busy (a page in an endless script) would notice only
// later: they hold nothing worth keeping, so they are ended at once.
void EndEngineProcesses() {
    for (pid_t child : Children()) kill(child, SIGKILL);
}

}  // namespace marvolt::strip
