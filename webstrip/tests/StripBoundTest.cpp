// The arithmetic of the strip's bound, fed with made-up looks at the
// strip's processes: the memory of all of them together, the processor
// time of their threads over the last window, and the slice until the next
// look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StripBound.h"

namespace marvolt::strip {
namespace {

constexpr long Mb = 1024;  // in KB

TEST(StripBound, MemoryIsWhatEachHoldsOfItsOwnPlusTheLargestFilesOnce) {
    const struct {
        const char* Name;
        std::vector<TMemoryUse> Processes;  // {anonymous, shared, files} each
        long CountedKb;
    } cases[] = {
        {"one process", {{300 * Mb, 10 * Mb, 80 * Mb}}, 390 * Mb},
        // Each within the limit, together past it.
        {"three of their own", {{150 * Mb, 0, 0}, {150 * Mb, 0, 0}, {150 * Mb, 0, 0}}, 450 * Mb},
        // The helper and the network process beside a web process just
        // within the limit on its own.
        {"beside the web process",
         {{12 * Mb, 4 * Mb, 60 * Mb}, {9 * Mb, 1 * Mb, 40 * Mb}, {310 * Mb, 2 * Mb, 75 * Mb}},
         413 * Mb},
        {"shared memory", {{10 * Mb, 200 * Mb, 0}, {0, 195 * Mb, 0}}, 405 * Mb},
        {"the same libraries once",
         {{50 * Mb, 0, 100 * Mb}, {50 * Mb, 0, 100 * Mb}, {50 * Mb, 0, 100 * Mb}},
         250 * Mb},
        {"the largest files, wherever they are",
         {{100 * Mb, 0, 10 * Mb}, {100 * Mb, 0, 120 * Mb}, {90 * Mb, 0, 80 * Mb}},
         410 * Mb},
        {"at the limit", {{MemoryLimitKb - 1, 0, 1}}, MemoryLimitKb},
        {"one KB past it", {{MemoryLimitKb, 0, 1}}, MemoryLimitKb + 1},
    };
    for (const auto& c : cases) {
        TTreeBound bound;
        const char* why = bound.Add({Clock::time_point(), c.Processes, {}});
        EXPECT_EQ(bound.MemoryKb(), c.CountedKb) << c.Name;
        EXPECT_EQ(why != nullptr, c.CountedKb > MemoryLimitKb) << c.Name;
    }
}

// Looks once a second at threads that each use the given share of a core,
// from the start; the look that finds the processor bound passed, or 0.
int PassedAt(const std::vector<double>& shares, int seconds) {
    TTreeBound bound;
    for (int second = 0; second <= seconds; ++second) {
        TTreeSample sample{Clock::time_point(std::chrono::seconds(second)), {}, {}};
        for (std::size_t thread = 0; thread < shares.size(); ++thread)
            sample.ThreadBusyNs["1/" + std::to_string(thread)] =
                static_cast<long long>(shares[thread] * second * 1e9);
        if (bound.Add(sample)) return second;
    }
    return 0;
}

TEST(StripBound, ProcessorTimeCountsOverTheLastWindowOnly) {
    // 70 % of a core: past once the window holds more than 6 s of it.
    EXPECT_EQ(PassedAt({0.7}, 30), 9);
    EXPECT_EQ(PassedAt({0.35, 0.35}, 30), 9) << "threads count together";
    // 50 % for a minute: 30 s in all, never 6 s in any 10 s.
    EXPECT_EQ(PassedAt({0.5}, 60), 0);
    EXPECT_EQ(PassedAt({0.25, 0.25}, 60), 0);
    EXPECT_EQ(PassedAt({0.61}, 60), 10);
}

TEST(StripBound, ThreadsThatEndTakeNothingBackAndNewOnesCountWhole) {
    TTreeBound bound;
    const auto at = [](int second) { return Clock::time_point(std::chrono::seconds(second)); };
    EXPECT_EQ(bound.Add({at(0), {}, {{"1/1", 0}}}), nullptr);
    EXPECT_EQ(bound.Add({at(4), {}, {{"1/1", 4'000'000'000}}}), nullptr);
    // The first thread has ended; a new one has run 1.5 s since.
    EXPECT_EQ(bound.Add({at(6), {}, {{"2/2", 1'500'000'000}}}), nullptr);
    EXPECT_NE(bound.Add({at(7), {}, {{"2/2", 2'500'000'000}}}), nullptr) << "6.5 s in 7 s";
}

TEST(StripBound, TheSliceUntilTheNextLookShrinksAsMemoryNearsTheLimit) {
    const struct {
        long MemoryKb;
        long SliceUs;
    } cases[] = {
        {0, SliceCeilingUs},
        {MemoryLimitKb - 100 * Mb, 100 * Mb * 1000 / GrowthKbPerCpuMs},
        {MemoryLimitKb - 1 * Mb, SliceFloorUs},
        {MemoryLimitKb, SliceFloorUs},
    };
    for (const auto& c : cases) {
        TTreeBound bound;
        bound.Add({Clock::time_point(), {{c.MemoryKb, 0, 0}}, {}});
        EXPECT_EQ(bound.SliceUs(), c.SliceUs) << c.MemoryKb;
    }
}

Clock::time_point At(double seconds) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

constexpr long long MB = 1 << 20;

// Moves the amounts at their times; the first that the bound refuses, or -1.
int FirstRefusedMove(const std::vector<std::pair<double, long long>>& moves) {
    TTrafficBound bound;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (bound.Move(At(moves[i].first), moves[i].second)) return static_cast<int>(i);
    return -1;
}

TEST(StripBound, TrafficPastTheFreePartIsBoundedPerMinute) {
    EXPECT_EQ(FreeTrafficBytes, 16 * MB);
    EXPECT_EQ(TrafficBytesPerWindow, 4 * MB);
    EXPECT_EQ(FirstRefusedMove({{0, 16 * MB}, {1, 4 * MB}, {59, 1}}), 2) << "4 MB and a byte";
    EXPECT_EQ(FirstRefusedMove({{0, 16 * MB}, {1, 4 * MB}, {61, 4 * MB}}), -1)
        << "a minute later, 4 MB more";
    EXPECT_EQ(FirstRefusedMove({{0, 15 * MB}, {1, 5 * MB}, {2, 1}}), 2)
        << "a move across the end of the free part counts its rest";
    EXPECT_EQ(FirstRefusedMove({{0, 15 * MB}, {1, 6 * MB}}), 1);
    // Up and down in small pieces, as the proxy counts them.
    std::vector<std::pair<double, long long>> paced;
    for (int i = 0; i < 16 * 64; ++i) paced.emplace_back(i * 0.01, 16 << 10);  // the free part
    for (int i = 0; i < 40; ++i) paced.emplace_back(20 + i * 15.0, 1 * MB);    // 4 MB a minute
    EXPECT_EQ(FirstRefusedMove(paced), -1);
    paced.emplace_back(20 + 39 * 15.0 + 1, 1);
    EXPECT_EQ(FirstRefusedMove(paced), static_cast<int>(paced.size()) - 1);
    paced.pop_back();
    for (int i = 0; i < 5; ++i) paced.emplace_back(700 + i * 14.0, 1 * MB);  // 5 in 56 s
    EXPECT_EQ(FirstRefusedMove(paced), static_cast<int>(paced.size()) - 1);
}

TEST(StripBound, ConnectionsPastTheFirstFiftyAreBoundedPerMinute) {
    EXPECT_EQ(FreeConnections, 50);
    EXPECT_EQ(ConnectionsPerWindow, 60);
    const auto firstRefused = [](int count, double apart) {
        TTrafficBound bound;
        for (int i = 0; i < count; ++i)
            if (bound.Connect(At(i * apart))) return i;
        return -1;
    };
    EXPECT_EQ(firstRefused(110, 0.01), -1) << "50 and 60";
    EXPECT_EQ(firstRefused(111, 0.01), 110);
    EXPECT_EQ(firstRefused(1000, 1.0), -1) << "one a second";
    EXPECT_EQ(firstRefused(1000, 0.9), 110) << "61 in 54 s";
}

}  // namespace
}  // namespace marvolt::strip
