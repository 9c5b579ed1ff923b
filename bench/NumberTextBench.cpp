// The number-text conversions against the C library's conversions of the
// same inputs: typical display texts and typical results.  Each benchmark
// runs ten times, the runs of all benchmarks interleaved at random; the
// table at the end compares the fastest runs (C library time / Marvolt
// time), the figures least disturbed by other load on the machine.
#include "NumberText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using marvolt::Extended;

const std::vector<std::string> Texts = {"0",    "7",      "123.45", "999999999999999",
                                        "0.05", "3012.6", "2.5",    "100"};

// Divides in Extended, so 1/3 reaches the formatters with a full-length fraction that they have to
// round.
Extended Quotient(const char* a, const char* b) {
    return marvolt::ParseNumber(a) / marvolt::ParseNumber(b);
}

const std::vector<Extended> Values = {
    Quotient("1", "3"),          Quotient("100", "30.126"),    marvolt::ParseNumber("3012.6"),
    marvolt::ParseNumber("2.5"), marvolt::ParseNumber("1E15"), marvolt::ParseNumber("-5"),
};

// One iteration converts the whole list, so the measured time covers eight calls. DoNotOptimize
// keeps the compiler from dropping results nobody reads.
void ParseNumber(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& text : Texts) benchmark::DoNotOptimize(marvolt::ParseNumber(text));
}

void Strtold(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& text : Texts)
            benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
}

void FormatGeneral(benchmark::State& state) {
    for (auto _ : state)
        for (Extended value : Values) benchmark::DoNotOptimize(marvolt::FormatGeneral(value));
}

void FormatFixed(benchmark::State& state) {
    for (auto _ : state)
        for (Extended value : Values) benchmark::DoNotOptimize(marvolt::FormatFixed(value));
}

// The format is a template argument so that each instance is a plain function that fits
// Comparison's pointers.
template <const char* Format>
void Snprintf(benchmark::State& state) {
    // Ample for these inputs: 1E15 with two decimals takes 19 characters and the terminator.
    char text[64];
    for (auto _ : state)
        for (Extended value : Values) {
            std::snprintf(text, sizeof text, Format, value);
            benchmark::DoNotOptimize(text);
        }
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char General[] = "%.15Lg";
constexpr char Fixed[] = "%.2Lf";

// One row of the final table. Both names also serve as keys to the recorded times, so they must be
// unique.
struct Comparison {
    const char* ours;
    void (*oursRun)(benchmark::State&);
    const char* peer;
    void (*peerRun)(benchmark::State&);
    // Conversions in one iteration, the same for both sides; it turns time per iteration into time
    // per call.
    size_t inputs;
    double aim;  // wanted ratio peer / ours
};

// Must stay below Texts and Values: initialisation follows the order in the file, and the sizes
// are read here.
const Comparison Comparisons[] = {
    {"ParseNumber", ParseNumber, "strtold", Strtold, Texts.size(), 2},
    {"FormatGeneral", FormatGeneral, "snprintf(\"%.15Lg\")", Snprintf<General>, Values.size(), 4},
    {"FormatFixed", FormatFixed, "snprintf(\"%.2Lf\")", Snprintf<Fixed>, Values.size(), 4},
};

constexpr int Repetitions = 10;
constexpr double SecondsPerRun = 0.1;
// Names the statistic at registration and picks it out again in ReportRuns.
const char* const Fastest = "min";

// Needs at least one time, since it dereferences the iterator.
double Minimum(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void Register(const char* name, void (*run)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, run)
        ->Repetitions(Repetitions)
        ->MinTime(SecondsPerRun)
        ->ComputeStatistics(Fastest, Minimum)
        ->DisplayAggregatesOnly(true);
}

// The console report, keeping each benchmark's fastest time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Aggregates also include the library's own mean, median and deviation, so only the one named
    // Fastest is kept. The key is the bare function name, without the suffixes for repetitions and
    // minimum time, so main can look it up by the registered name.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == Fastest &&
                !run.error_occurred)
                nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& c : Comparisons) {
        Register(c.ours, c.oursRun);
        Register(c.peer, c.peerRun);
    }
    // Interleaving by default; a flag on the command line still decides.
    std::vector<char*> args(argv, argv + argc);
    // An array rather than a literal, because the argument list holds pointers to mutable
    // characters.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Goes right after the program name, ahead of the user's flags, because the last setting of a
    // flag wins.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it knows and lowered count; anything left besides the
    // program name ends the run.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-14s %9s   %-20s %9s %7s %6s\n", "Marvolt", "ns/call", "C library", "ns/call",
                "ratio", "aim");
    for (const auto& c : Comparisons) {
        const auto ours = reporter.nanoseconds.find(c.ours);
        const auto peer = reporter.nanoseconds.find(c.peer);
        // A filter on the command line can leave out either side, and then there is nothing to
        // compare.
        if (ours == reporter.nanoseconds.end() || peer == reporter.nanoseconds.end()) continue;
        // Both times cover the same inputs, so the ratio needs no division. With 400 ns against
        // 1000 ns for eight texts, the table shows 50.0 and 125.0 ns per call and 2.5x, which
        // meets an aim of 2.
        const double ratio = peer->second / ours->second;
        std::printf("%-14s %9.1f   %-20s %9.1f %6.1fx %5.0fx%s\n", c.ours, ours->second / c.inputs,
                    c.peer, peer->second / c.inputs, ratio, c.aim,
                    ratio >= c.aim ? "" : "  (below aim)");
    }
    // A missed aim is only marked in the table; the exit status stays 0.
    return 0;
}
