// The arithmetic of the strip's bound, fed with what the watch reads of the
// strip's processes: no process of its own, so that a test can feed it.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace marvolt::strip {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// One bound for the whole strip: the helper and every process below it
// (the engine's network process, its sandbox's processes and the web
// process inside them) together.  The engine's own memory check sees only
// the web process, and only between two scripts.
//
// Memory: what the processes hold of their own (anonymous and shared
// memory), plus the files they map counted once, as the largest of them.
// They all map the same libraries, which a sum of their resident sizes would
// count once for each: some 300 MB before the page has done anything.  By
// this count the strip with a small page holds about 190 MB.
constexpr long MemoryLimitKb = 400 * 1024;

// Processor time: the processes' threads running, or ready to run and
// waiting for a processor, more than 60 % of the time of one core over any
// 10 seconds: an endless script, or work the strip has no use for.  Counting
// the waits keeps the bound as strict on a machine that other programs keep
// busy, where a page gets less than it asks for.  Loading and drawing the
// page take a fraction of it.
constexpr auto BusyWindow = 10s;
constexpr double BusyLimitShare = 0.6;

// How much processor time the processes may use before the watch looks
// again.  Memory cannot grow without processor time, and by at most some
// 4 MB per ms of it (the kernel clearing fresh pages): the slice is what
// the tree has left below the limit at that pace, so a page passes the
// limit by little more than it can take in the shortest slice.
constexpr long GrowthKbPerCpuMs = 4 * 1024;
constexpr long SliceFloorUs = 1000, SliceCeilingUs = 50'000;

// What one process holds, from its status.
struct TMemoryUse {
    long AnonKb = 0, ShmemKb = 0, FileKb = 0;
};

// The strip's processes at one look: what each holds, and how long each of
// their threads has run and waited to run so far, by "process/thread".
struct TTreeSample {
    Clock::time_point At;
    std::vector<TMemoryUse> Memory;
    std::map<std::string, long long> ThreadBusyNs;
};

// The memory and processor bound, over the looks at the strip's processes.
class TTreeBound {
public:
    // Takes one look: why the page must end, or nullptr.
    const char* Add(const TTreeSample& sample);

    // The memory of the last look, as the bound counts it.
    long MemoryKb() const { return LastMemoryKb; }

    // The processor time the processes may use until the next look.
    long SliceUs() const;

private:
    long LastMemoryKb = 0;
    std::map<std::string, long long> ThreadBusyNs;                    // at the last look
    long long BusyTotalNs = 0;                                        // since the first look
    std::deque<std::pair<Clock::time_point, long long>> BusySamples;  // of the last window
};

// Traffic: what the page moves through the network, up and down together,
// and the connections it opens.  Loading a page of this strip moves well
// under 1 MB over a few connections; the first 16 MB and the first 50
// connections are free, so that a heavy page loads at the network's own
// pace.  Past them, 4 MB and 60 connections in any one minute are plenty
// for a page that stands still, and a page that moves more is doing
// something else with the user's network.
constexpr long long FreeTrafficBytes = 16LL << 20;
constexpr long long TrafficBytesPerWindow = 4LL << 20;
constexpr long long FreeConnections = 50;
constexpr long long ConnectionsPerWindow = 60;
constexpr auto TrafficWindow = 60s;

// Amounts added one by one, of which the first `free` together are free,
// and after them at most `perWindow` within any TrafficWindow.
class TWindowedAllowance {
public:
    TWindowedAllowance(long long free, long long perWindow) : Free(free), PerWindow(perWindow) {}

    // False once the amounts have gone past the allowance.
    bool Add(Clock::time_point at, long long amount);

private:
    const long long Free, PerWindow;
    long long Total = 0;
    std::deque<std::pair<Clock::time_point, long long>> Recent;  // past the free part
    long long RecentTotal = 0;
};

// The traffic bound, fed by the network proxy.
class TTrafficBound {
public:
    // A connection opened, and bytes moved: why the page must end, or nullptr.
    const char* Connect(Clock::time_point at);
    const char* Move(Clock::time_point at, long long bytes);

private:
    TWindowedAllowance Connections{FreeConnections, ConnectionsPerWindow};
    TWindowedAllowance Bytes{FreeTrafficBytes, TrafficBytesPerWindow};
};

}  // namespace marvolt::strip
