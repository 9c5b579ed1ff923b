// The desktop benchmark: the calculator and two peers, side by side on a
// private Xvfb.  For each it measures, as the median of several starts,
// the time from exec to the first mapped top-level window (and the
// processor time the program had used by then, which other load on the
// machine disturbs less), and the memory
// 3 s after start (PSS of the program's own process and of its whole
// process tree).  Then the calculator's idle processor time over 30 s next
// to the peers', and its tree's memory once the web strip shows a page from
// a loopback server.  It prints the figures and the targets; it fails only
// when a program cannot be measured.
//
//   usage: desktop_bench MARVOLT [STARTS]
// The programs' output goes to desktop-bench.log in the current directory.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "Program.h"
#include "XInput.h"
#include "XServer.h"

namespace {

using namespace marvolt::test;
using namespace std::chrono_literals;

constexpr char Log[] = "desktop-bench.log";
constexpr auto MemoryAfter = 3s;
constexpr auto CpuSettle = 5s;
constexpr auto CpuSpan = 30s;
constexpr auto PageSettle = 5s;
constexpr auto WindowTimeout = 20s;

// The page the strip shows while the tree's memory is measured.
const std::string Page =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Marvolt</title></head>"
    "<body style=\"margin:0;background:#1f5fbf;color:#fff;font:bold 14px sans-serif;"
    "line-height:38px;text-align:center\">Marvolt &ndash; www.marvolt.sk</body></html>";

struct TSubject {
    std::string Label;
    std::string Command;
    TEnvironment Environment;
};

// One start, or the medians of several.
struct TSample {
    double VisibleMs;
    double CpuToWindowMs;
    long OwnPssKb;
    long TreePssKb;
    long TreeAnonKb;
    std::size_t Processes;
};

double Ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

template <class T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The display's server, and a connection to it that watches the windows programs map.
struct TDisplay {
    TXServer Server;
    TXInput Watcher{Server.Name()};
    TDisplay() {
        TXInput::IgnoreErrors();
        Watcher.Watch();
    }
};

TProgram Start(TDisplay& display, const std::string& command, TEnvironment environment) {
    display.Watcher.Drain();
    environment.push_back({"DISPLAY", display.Server.Name()});
    environment.push_back({"WAYLAND_DISPLAY", std::nullopt});
    return TProgram({command}, environment, Log, Log);
}

Window WaitForWindow(TDisplay& display, const TProgram& program, const std::string& label,
                     Clock::time_point& mappedAt) {
    const Window window = display.Watcher.WaitForTopLevel(
        program.Pid(), program.StartedAt() + WindowTimeout, mappedAt);
    if (window == None)
        throw std::runtime_error(label + " showed no window within 20 s; see " + Log);
    return window;
}

TSample StartOnce(TDisplay& display, const TSubject& subject) {
    TProgram program = Start(display, subject.Command, subject.Environment);
    Clock::time_point mappedAt;
    WaitForWindow(display, program, subject.Label, mappedAt);
    const double cpuToWindow = 1000.0 * TreeCpuSeconds(program.Pid());
    std::this_thread::sleep_until(program.StartedAt() + MemoryAfter);
    const auto tree = TreeMemory(program.Pid());
    program.Stop();
    const auto total = Total(tree);
    return {Ms(mappedAt - program.StartedAt()),
            cpuToWindow,
            tree.front().PssKb,
            total.PssKb,
            total.AnonKb,
            tree.size()};
}

TSample Medians(const std::vector<TSample>& samples) {
    const auto median = [&](auto field) {
        std::vector<std::decay_t<decltype(samples.front().*field)>> values;
        for (const auto& sample : samples) values.push_back(sample.*field);
        return Median(values);
    };
    return {median(&TSample::VisibleMs),  median(&TSample::CpuToWindowMs),
            median(&TSample::OwnPssKb),   median(&TSample::TreePssKb),
            median(&TSample::TreeAnonKb), median(&TSample::Processes)};
}

// Processor time of each program's whole tree over CpuSpan, all running
// at once and idle, as a percentage of one core.
std::vector<double> IdleCpu(TDisplay& display, const std::vector<TSubject>& subjects) {
    std::vector<std::unique_ptr<TProgram>> programs;
    for (const auto& subject : subjects) {
        programs.push_back(std::make_unique<TProgram>(
            std::vector<std::string>{subject.Command},
            [&] {
                auto environment = subject.Environment;
                environment.push_back({"DISPLAY", display.Server.Name()});
                environment.push_back({"WAYLAND_DISPLAY", std::nullopt});
                return environment;
            }(),
            Log, Log));
        Clock::time_point mappedAt;
        WaitForWindow(display, *programs.back(), subject.Label, mappedAt);
    }
    std::this_thread::sleep_for(CpuSettle);
    std::vector<double> before;
    for (const auto& program : programs) before.push_back(TreeCpuSeconds(program->Pid()));
    const auto from = Clock::now();
    std::this_thread::sleep_for(CpuSpan);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    std::vector<double> percent;
    for (std::size_t i = 0; i < programs.size(); ++i)
        percent.push_back(100.0 * (TreeCpuSeconds(programs[i]->Pid()) - before[i]) / seconds);
    return percent;
}

// The calculator's tree once the strip has shown the page: from PageSettle
// after the page was served, sampled every half second until it grows by
// less than 1 % in two seconds (at most 15 s).  Empty when the strip asks
// for no page within 30 s.
std::vector<TProcessMemory> TreeWithPage(TDisplay& display, const std::string& marvolt,
                                         int& requests) {
    TLoopbackServer server(200, Page);
    TProgram program = Start(display, marvolt, {{"MARVOLT_STRIP_URL", server.Url("/marvolt.php")}});
    Clock::time_point mappedAt;
    WaitForWindow(display, program, "Marvolt", mappedAt);
    const auto served = server.WaitForFirstAnswer(program.StartedAt() + 30s);
    requests = server.Requests();
    if (!served) return {};
    std::this_thread::sleep_until(*served + PageSettle);
    std::vector<long> totals;
    auto tree = TreeMemory(program.Pid());
    for (const auto end = Clock::now() + 10s; Clock::now() < end;) {
        totals.push_back(Total(tree).PssKb);
        if (totals.size() > 4 && totals.back() < totals[totals.size() - 5] * 1.01) break;
        std::this_thread::sleep_for(500ms);
        tree = TreeMemory(program.Pid());
    }
    requests = server.Requests();
    return tree;
}

// The last minute's load average: other work on the machine stretches
// the wall-clock times.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string average;
    file >> average;
    return average;
}

void Target(const char* what, bool met, const std::string& figures) {
    std::printf("  %-52s %-8s %s\n", what, met ? "met" : "NOT met", figures.c_str());
}

std::string Format(const char* format, double a, double b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: desktop_bench MARVOLT [STARTS]\n";
        return 2;
    }
    const std::string marvolt = argv[1];
    const int starts = argc > 2 ? std::stoi(argv[2]) : 7;
    try {
        TDisplay display;
        const std::string nowhere =
            "http://127.0.0.1:" + std::to_string(TLoopbackServer::ClosedPort()) + "/marvolt.php";
        const std::vector<TSubject> subjects = {
            {"Marvolt", marvolt, {{"MARVOLT_STRIP_URL", nowhere}}},
            {"galculator", "galculator", {}},
            {"xcalc", "xcalc", {}},
        };
        std::printf(
            "Desktop benchmark on Xvfb %s (1024x768x24, no window manager): %d starts each,"
            " medians.\nThe strip's address for the calculator figures is a closed loopback"
            " port.  Load average at start: %s\n\n",
            display.Server.Name().c_str(), starts, LoadAverage().c_str());
        for (const auto& subject : subjects) StartOnce(display, subject);  // warm the caches
        std::vector<std::vector<TSample>> samples(subjects.size());
        for (int run = 0; run < starts; ++run)
            for (std::size_t i = 0; i < subjects.size(); ++i)
                samples[i].push_back(StartOnce(display, subjects[i]));
        std::vector<TSample> figures;
        for (const auto& s : samples) figures.push_back(Medians(s));

        std::printf("%-22s %14s %14s %14s %14s %14s %10s\n", "", "window shown", "CPU by then",
                    "own PSS", "tree PSS", "tree anon", "processes");
        for (std::size_t i = 0; i < subjects.size(); ++i)
            std::printf("%-22s %11.0f ms %11.0f ms %11.1f MB %11.1f MB %11.1f MB %10zu\n",
                        subjects[i].Label.c_str(), figures[i].VisibleMs, figures[i].CpuToWindowMs,
                        Mb(figures[i].OwnPssKb), Mb(figures[i].TreePssKb),
                        Mb(figures[i].TreeAnonKb), figures[i].Processes);
        const auto ratio = [](auto a, auto b) {
            return static_cast<double>(a) / static_cast<double>(b);
        };
        for (std::size_t i = 1; i < subjects.size(); ++i)
            std::printf("%-22s %13.2fx %13.2fx %13.2fx %13.2fx %13.2fx\n",
                        ("Marvolt / " + subjects[i].Label).c_str(),
                        ratio(figures[0].VisibleMs, figures[i].VisibleMs),
                        ratio(figures[0].CpuToWindowMs, figures[i].CpuToWindowMs),
                        ratio(figures[0].OwnPssKb, figures[i].OwnPssKb),
                        ratio(figures[0].TreePssKb, figures[i].TreePssKb),
                        ratio(figures[0].TreeAnonKb, figures[i].TreeAnonKb));
        std::printf(
            "PSS shares a library's pages among all processes that map it, so it is lower"
            " while other programs\nusing the same libraries run; anon (heap, stacks,"
            " copied pages) is the programs' own.\n");

        const auto cpu = IdleCpu(display, subjects);
        std::printf("\nIdle processor time over 30 s, whole tree, %% of one core:\n");
        for (std::size_t i = 0; i < subjects.size(); ++i)
            std::printf("  %-20s %6.2f %%\n", subjects[i].Label.c_str(), cpu[i]);

        int requests = 0;
        const auto page = TreeWithPage(display, marvolt, requests);
        if (page.empty())
            std::printf(
                "\nMarvolt with the strip's page shown: not measured, the strip asked for"
                " no page within 30 s.\n");
        else
            std::printf("\nMarvolt with the strip's page shown (%d request%s served):\n", requests,
                        requests == 1 ? "" : "s");
        for (const auto& process : page)
            std::printf("  %-20s %6d %9.1f MB PSS %9.1f MB anon\n", process.Name.c_str(),
                        process.Pid, Mb(process.PssKb), Mb(process.AnonKb));
        const auto pageTotal = Total(page);
        const long pageKb = pageTotal.PssKb;
        if (!page.empty())
            std::printf("  %-27s %9.1f MB PSS %9.1f MB anon\n", "whole tree", Mb(pageKb),
                        Mb(pageTotal.AnonKb));

        std::printf("\nTargets:\n");
        Target("window shown <= 0.8 x galculator's",
               figures[0].VisibleMs <= 0.8 * figures[1].VisibleMs,
               Format("%.0f ms vs %.0f ms", figures[0].VisibleMs, 0.8 * figures[1].VisibleMs));
        Target("calculator's own PSS <= galculator's whole tree",
               figures[0].OwnPssKb <= figures[1].TreePssKb,
               Format("%.1f MB vs %.1f MB", Mb(figures[0].OwnPssKb), Mb(figures[1].TreePssKb)));
        Target("whole tree with the page shown < 150 MB", !page.empty() && Mb(pageKb) < 150.0,
               Format("%.1f MB vs %.0f MB", Mb(pageKb), 150.0));
        Target("idle processor time < 0.5 % of one core", cpu[0] < 0.5,
               Format("%.2f %% vs %.1f %%", cpu[0], 0.5));
    } catch (const std::exception& error) {
        std::cerr << "desktop_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
