// The strip's processes, watched from outside.
#include "EngineWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>
// glibc 2.36 declares the pidfd calls without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProcFiles.h"
#include "StripBound.h"
#include "WebEngine.h"

namespace marvolt::strip {

namespace {

// When to look.  The watch sleeps until some process of the tree has used a
// slice of processor time since the last look (a timer on each process's
// processor-time clock, the slice as the bound gives it), or one has ended,
// so a strip that does nothing wakes nothing.
//
// A new process is found at a look, and a process that starts another uses
// little processor time to do so: after the tree has changed, the watch
// also looks every 50 ms for 2 s, which finds the engine's processes as they
// start, before they have a page.  Otherwise it looks after 10 s at the
// latest.
constexpr auto SettleTime = 2s;
constexpr int SettlingSleepMs = 50, LongestSleepMs = 10'000;

// A watch that cannot end the page through the main loop (this process's
// own main loop too busy to come to it) ends the process after this long.
constexpr auto MainLoopPatience = 5s;

constexpr char WebProcessName[] = "WebKitWebProces";  // as /proc shortens it

struct TProcess {
    pid_t Pid;
    int Handle;  // pidfd, -1 for this process: signals reach it, never a reused id
    timer_t Timer;
    bool Checked = false;  // a web process found in the sandbox
};

// This process and the processes below it, with a timer on each one's
// processor time that sends `signal` to the watch's thread.
class TTree {
public:
    TTree(int signal, pid_t watchThread) : Signal(signal), WatchThread(watchThread) {
        Add(getpid(), -1);
    }
    ~TTree() {
        for (TProcess& process : Processes) Forget(process);
    }
    TTree(const TTree&) = delete;
    TTree& operator=(const TTree&) = delete;

    // Forgets the processes that have ended, finds the ones started since,
    // and measures them: why the page must end, or nullptr.
    const char* Look() {
        const std::size_t before = Processes.size();
        const auto ended = std::remove_if(Processes.begin(), Processes.end(), Ended);
        std::for_each(ended, Processes.end(), Forget);
        const bool gone = ended != Processes.end();
        Processes.erase(ended, Processes.end());
        TTreeSample sample{Clock::now(), {}, {}};
        for (std::size_t i = 0; i < Processes.size(); ++i) {
            const pid_t pid = Processes[i].Pid;
            for (const std::string& thread : Threads(pid))
                sample.ThreadBusyNs[std::to_string(pid) + "/" + thread] = BusyNs(pid, thread);
            for (const pid_t child : Children(pid))
                if (std::none_of(Processes.begin(), Processes.end(),
                                 [child](const TProcess& known) { return known.Pid == child; }))
                    if (const int handle = pidfd_open(child, 0); handle >= 0) Add(child, handle);
        }
        if (gone || Processes.size() != before) ChangedAt = Clock::now();

        for (TProcess& process : Processes) {
            const TStatus status = Status(process.Pid);
            sample.Memory.push_back({status.AnonKb, status.ShmemKb, status.FileKb});
            if (!process.Checked && status.Name == WebProcessName) {
                const auto confined = Confined(process.Pid, status);
                if (confined == false) return "the web process is not in the sandbox";
                process.Checked = confined.has_value();
            }
        }
        return Bound.Add(sample);
    }

    // Each process's timer fires once it has used another slice.
    void Arm() const {
        itimerspec slice{};
        slice.it_value.tv_nsec = Bound.SliceUs() * 1000;
        for (const TProcess& process : Processes) timer_settime(process.Timer, 0, &slice, nullptr);
    }

    // How long the watch may sleep unless a timer fires or a process ends.
    int SleepMs() const {
        return Clock::now() - ChangedAt < SettleTime ? SettlingSleepMs : LongestSleepMs;
    }

    // What the watch waits for: the timers' signals and the processes' ends.
    std::vector<pollfd> Events(int signals) const {
        std::vector<pollfd> events{{signals, POLLIN, 0}};
        for (const TProcess& process : Processes)
            if (process.Handle >= 0) events.push_back({process.Handle, POLLIN, 0});
        return events;
    }

    // Every process below this one: they hold nothing worth keeping.
    void KillBelow() const {
        for (const TProcess& process : Processes)
            if (process.Handle >= 0) pidfd_send_signal(process.Handle, SIGKILL, nullptr, 0);
    }

private:
    void Add(pid_t pid, int handle) {
        TProcess process{pid, handle, {}};
        clockid_t clock{};
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = Signal;
        event._sigev_un._tid = WatchThread;  // glibc 2.36 has no name for it
        if (clock_getcpuclockid(pid, &clock) == 0 &&
            timer_create(clock, &event, &process.Timer) == 0) {
            Processes.push_back(process);
        } else if (handle >= 0) {
            close(handle);  // gone meanwhile
        }
    }

    static bool Ended(const TProcess& process) {
        pollfd end{process.Handle, POLLIN, 0};
        return process.Handle >= 0 && poll(&end, 1, 0) > 0;
    }

    static void Forget(TProcess& process) {
        timer_delete(process.Timer);
        if (process.Handle >= 0) close(process.Handle);
    }

    const int Signal;
    const pid_t WatchThread;
    std::vector<TProcess> Processes;  // this process first
    TTreeBound Bound;
    Clock::time_point ChangedAt = Clock::now();
};

// The watch's thread: runs until it has ended the page, or with the process.
void Watch(TStrip& strip) {
    const int signal = SIGRTMIN;
    sigset_t timers;
    sigemptyset(&timers);
    sigaddset(&timers, signal);
    pthread_sigmask(SIG_BLOCK, &timers, nullptr);
    const int signals = signalfd(-1, &timers, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        ReportUnavailable(strip, "the strip's processes cannot be watched");
        return;
    }
    TTree tree(signal, gettid());
    for (;;) {
        if (const char* why = tree.Look()) {
            tree.KillBelow();
            ReportUnavailable(strip, why);
            std::this_thread::sleep_for(MainLoopPatience);
            g_message("Page unavailable: %s", why);
            _exit(ExitUnavailable);
        }
        tree.Arm();
        auto events = tree.Events(signals);
        poll(events.data(), events.size(), tree.SleepMs());
        signalfd_siginfo fired;
        while (read(signals, &fired, sizeof fired) == sizeof fired) {
        }
    }
}

}  // namespace

namespace {

struct TReport {
    TStrip& Strip;
    const char* Why;
};

gboolean Report(gpointer data) {
    const std::unique_ptr<TReport> report(static_cast<TReport*>(data));
    Unavailable(report->Strip, report->Why);
    return G_SOURCE_REMOVE;
}

}  // namespace

void ReportUnavailable(TStrip& strip, const char* why) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_HIGH, Report,
                               std::make_unique<TReport>(strip, why).release(), nullptr);
}

void StartEngineWatch(TStrip& strip) {
    std::thread([&strip] { Watch(strip); }).detach();
}

// The engine's processes end when this process closes its connections to
// them, but one that is busy (a page in an endless script) would notice only
// later: they hold nothing worth keeping, so they are ended at once (the
// sandbox's processes take theirs with them).
void EndEngineProcesses() {
    for (pid_t child : Children(getpid())) kill(child, SIGKILL);
}

}  // namespace marvolt::strip
