// The arithmetic of the strip's bound.
#include "StripBound.h"

#include <algorithm>

namespace marvolt::strip {

namespace {

// Two processes with 30 and 50 MB of their own, mapping 100 and 80 MB of files, count as 80 + 100
// = 180 MB.
long CountedKb(const std::vector<TMemoryUse>& processes) {
    long ownKb = 0, filesKb = 0;
    for (const TMemoryUse& process : processes) {
        ownKb += process.AnonKb + process.ShmemKb;
        filesKb = std::max(filesKb, process.FileKb);
    }
    return ownKb + filesKb;
}

}  // namespace

const char* TTreeBound::Add(const TTreeSample& sample) {
    // A thread that has ended since the last look takes nothing back.
    for (const auto& [thread, busyNs] : sample.ThreadBusyNs) {
        const auto last = ThreadBusyNs.find(thread);
        // A thread seen at 5 ms and now at 8 ms adds 3 ms; a new one adds all its time, and a
        // lower reading adds nothing.
        BusyTotalNs += std::max(0LL, busyNs - (last == ThreadBusyNs.end() ? 0 : last->second));
    }
    ThreadBusyNs = sample.ThreadBusyNs;

    LastMemoryKb = CountedKb(sample.Memory);
    if (LastMemoryKb > MemoryLimitKb) return "the page used too much memory";

    // The first look is its own baseline, so time used before it never counts. The entry just
    // added also keeps the deque from running empty below.
    BusySamples.emplace_back(sample.At, BusyTotalNs);
    while (BusySamples.front().first < sample.At - BusyWindow) BusySamples.pop_front();
    const auto windowNs = std::chrono::nanoseconds(BusyWindow).count();
    if (BusyTotalNs - BusySamples.front().second > BusyLimitShare * windowNs)
        return "the page kept the processor busy";
    return nullptr;
}

// With 390 MB held, the 10 MB left give 2500 us. Past the limit the result is negative and the
// floor applies.
long TTreeBound::SliceUs() const {
    return std::clamp((MemoryLimitKb - LastMemoryKb) * 1000 / GrowthKbPerCpuMs, SliceFloorUs,
                      SliceCeilingUs);
}

bool TWindowedAllowance::Add(Clock::time_point at, long long amount) {
    // An amount may straddle the edge: with 15 of 16 MB used, 3 MB more is 1 MB free and 2 MB
    // counted in the window.
    const long long free = std::clamp(Free - Total, 0LL, amount);
    Total += amount;
    if (amount == free) return true;
    Recent.emplace_back(at, amount - free);
    RecentTotal += amount - free;
    while (Recent.front().first <= at - TrafficWindow) {
        RecentTotal -= Recent.front().second;
        Recent.pop_front();
    }
    return RecentTotal <= PerWindow;
}

const char* TTrafficBound::Connect(Clock::time_point at) {
    return Connections.Add(at, 1) ? nullptr : "the page opened too many connections";
}

const char* TTrafficBound::Move(Clock::time_point at, long long bytes) {
    return Bytes.Add(at, bytes) ? nullptr : "the page moved too much over the network";
}

}  // namespace marvolt::strip
