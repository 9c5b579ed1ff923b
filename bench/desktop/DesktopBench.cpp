// The desktop benchmark: the calculator next to its peers (galculator,
// xcalc, a bare GTK window of the same size in C, the toolkit's floor, and
// one in gtkmm for reference) on a private Xvfb without
// a window manager, under the session bus of the caller (`make bench` runs
// it under dbus-run-session, as every desktop has one).
//
// - Start-up, in interleaved starts: exec to the first top-level window
//   mapped and to its first paint, median and range, and the processor time
//   used by the first paint.
// - Memory 3 s after start: each program's own process (PSS and unshared)
//   and its whole tree.
// - Idle, all running at once for 30 s: wake-ups (context switches of every
//   thread of the tree) per second and processor time.
// - The calculator with its strip's page shown: each process of the tree,
//   its memory and its wake-ups over a minute with the page standing still;
//   beside it a bare web view with the strip's engine settings and
//   environment, the engine's floor, and one without the strip's
//   environment (the toolkit's GL probe and the engine's JIT on).
// It prints the figures and whether the aims are met; it fails only when a
// program cannot be measured.
//
//   usage: desktop_bench MARVOLT [STARTS]
// The programs' output goes to desktop-bench.log in the current directory.

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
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
constexpr auto IdleSettle = 5s;
constexpr auto IdleSpan = 30s;
constexpr auto PageSettle = 5s;
constexpr auto PageIdleSpan = 60s;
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
    // Started as the first toolkit program on the X server, which probes
    // its GL visuals unless told not to.
    bool FirstOnServer = false;
};

double Ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

// The private X server, and one connection to it that reads, in the order
// they happen, the top-level windows programs map and what is painted.
class TScreen {
public:
    TScreen() : X(XOpenDisplay(Server.Name().c_str())) {
        if (!X) throw std::runtime_error("cannot connect to Xvfb on " + Server.Name());
        TXInput::IgnoreErrors();
        int error = 0;
        if (!XDamageQueryExtension(X, &DamageEvent, &error))
            throw std::runtime_error("the X server has no DAMAGE extension");
        XSelectInput(X, DefaultRootWindow(X), SubstructureNotifyMask);
        XDamageCreate(X, DefaultRootWindow(X), XDamageReportRawRectangles);
        XSync(X, False);
    }

    const std::string& Name() const { return Server.Name(); }

    std::unique_ptr<TProgram> Start(const TSubject& subject) {
        // The toolkit keeps what it found of the GL visuals on the root
        // window, for the programs that come after.
        if (subject.FirstOnServer)
            XDeleteProperty(X, DefaultRootWindow(X), XInternAtom(X, "GDK_VISUALS", False));
        Drain();
        auto environment = Server.Environment();
        environment.insert(environment.end(), subject.Environment.begin(),
                           subject.Environment.end());
        return std::make_unique<TProgram>(std::vector<std::string>{subject.Command}, environment,
                                          Log, Log);
    }

    // When the program's first top-level window was mapped and when it
    // was first painted.
    struct TShown {
        Window Id = None;
        Clock::time_point Mapped, Painted;
    };

    TShown WaitForWindow(const TProgram& program, const std::string& label) {
        TShown shown;
        XRectangle area{};
        bool painted = false;
        const auto deadline = program.StartedAt() + WindowTimeout;
        while (!painted) {
            XEvent event;
            if (!NextEvent(event, deadline))
                throw std::runtime_error(label + " showed no window within 20 s; see " + Log);
            const auto now = Clock::now();
            if (shown.Id == None && event.type == MapNotify && !event.xmap.override_redirect &&
                Owner(event.xmap.window, program.Pid())) {
                shown.Id = event.xmap.window;
                shown.Mapped = now;
                area = Area(shown.Id);
            } else if (shown.Id != None && event.type == DamageEvent + XDamageNotify) {
                const auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event).area;
                painted = damage.x < area.x + area.width && area.x < damage.x + damage.width &&
                          damage.y < area.y + area.height && area.y < damage.y + damage.height;
                shown.Painted = now;
            }
        }
        return shown;
    }

    void Drain() {
        XSync(X, False);
        XEvent event;
        while (XPending(X)) XNextEvent(X, &event);
    }

private:
    bool NextEvent(XEvent& event, Clock::time_point deadline) {
        while (!XPending(X)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd connection{ConnectionNumber(X), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left.count()));
        }
        XNextEvent(X, &event);
        return true;
    }

    bool Owner(Window window, pid_t pid) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        pid_t owner = 0;
        if (XGetWindowProperty(X, window, XInternAtom(X, "_NET_WM_PID", False), 0, 1, False,
                               AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
            data && items == 1 && format == 32)
            owner = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return owner == 0 || owner == pid;
    }

    XRectangle Area(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(X, window, &attributes);
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(X, window, DefaultRootWindow(X), 0, 0, &x, &y, &child);
        return {static_cast<short>(x), static_cast<short>(y),
                static_cast<unsigned short>(attributes.width),
                static_cast<unsigned short>(attributes.height)};
    }

    TXServer Server;
    Display* X;
    int DamageEvent = 0;
};

// One start of one program.
struct TStart {
    double MappedMs, PaintedMs, CpuMs;
    TMemory Own, Tree;
    std::size_t Processes;
};

TStart StartOnce(TScreen& screen, const TSubject& subject) {
    const auto program = screen.Start(subject);
    const auto shown = screen.WaitForWindow(*program, subject.Label);
    const double cpu = 1000.0 * TreeCpuSeconds(program->Pid());
    std::this_thread::sleep_until(program->StartedAt() + MemoryAfter);
    const auto tree = TreeMemory(program->Pid());
    program->Stop();
    const auto since = [&](Clock::time_point moment) { return Ms(moment - program->StartedAt()); };
    return {since(shown.Mapped), since(shown.Painted), cpu, tree.front(), Total(tree), tree.size()};
}

// The median and the range of one figure over the starts.
struct TSpread {
    double Median, Low, High;
};

template <class F>
TSpread Spread(const std::vector<TStart>& starts, F figure) {
    std::vector<double> values;
    for (const auto& start : starts) values.push_back(static_cast<double>(figure(start)));
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

std::string Format(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Wake-ups per second and processor time (% of one core) of each program's
// tree, all running at once and idle.
struct TIdle {
    double WakeUps, Cpu;
};

std::vector<TIdle> Idle(TScreen& screen, const std::vector<TSubject>& subjects) {
    std::vector<std::unique_ptr<TProgram>> programs;
    for (const auto& subject : subjects) {
        programs.push_back(screen.Start(subject));
        screen.WaitForWindow(*programs.back(), subject.Label);
    }
    std::this_thread::sleep_for(IdleSettle);
    std::vector<std::map<pid_t, long>> switches;
    std::vector<double> cpu;
    for (const auto& program : programs) {
        switches.push_back(TreeContextSwitches(program->Pid()));
        cpu.push_back(TreeCpuSeconds(program->Pid()));
    }
    const auto from = Clock::now();
    std::this_thread::sleep_for(IdleSpan);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    std::vector<TIdle> idle;
    for (std::size_t i = 0; i < programs.size(); ++i)
        idle.push_back({static_cast<double>(
                            SwitchesBetween(switches[i], TreeContextSwitches(programs[i]->Pid()))) /
                            seconds,
                        100.0 * (TreeCpuSeconds(programs[i]->Pid()) - cpu[i]) / seconds});
    return idle;
}

// The calculator with its strip's page shown.
struct TPageShown {
    std::vector<TProcessMemory> Tree;  // empty when the strip asked for no page
    int Requests = 0;
    std::vector<double> WakeUps;  // per second, by process of Tree
    double TreeWakeUps = 0;       // per second, the whole tree
};

// A program's tree once it has shown the page at MARVOLT_STRIP_URL: from
// PageSettle after the page was served, sampled every half second until it
// grows by less than 1 % in two seconds (at most 10 s more); then the
// wake-ups of each process over PageIdleSpan.  No tree when the program
// asks for no page within 30 s.
TPageShown WithPage(TScreen& screen, TSubject subject) {
    TLoopbackServer server(200, Page);
    subject.Environment.push_back({"MARVOLT_STRIP_URL", server.Url("/marvolt.php")});
    const auto program = screen.Start(subject);
    screen.WaitForWindow(*program, subject.Label);
    const auto served = server.WaitForFirstAnswer(program->StartedAt() + 30s);
    if (!served) return {};
    std::this_thread::sleep_until(*served + PageSettle);
    std::vector<long> totals;
    TPageShown shown;
    shown.Tree = TreeMemory(program->Pid());
    for (const auto end = Clock::now() + 10s; Clock::now() < end;) {
        totals.push_back(Total(shown.Tree).PssKb);
        if (totals.size() > 4 && totals.back() < totals[totals.size() - 5] * 1.01) break;
        std::this_thread::sleep_for(500ms);
        shown.Tree = TreeMemory(program->Pid());
    }
    shown.Requests = server.Requests();

    std::vector<std::map<pid_t, long>> switches;
    for (const auto& process : shown.Tree) switches.push_back(ContextSwitches(process.Pid));
    const auto treeSwitches = TreeContextSwitches(program->Pid());
    const auto from = Clock::now();
    std::this_thread::sleep_for(PageIdleSpan);
    const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
    for (std::size_t i = 0; i < shown.Tree.size(); ++i)
        shown.WakeUps.push_back(
            static_cast<double>(SwitchesBetween(switches[i], ContextSwitches(shown.Tree[i].Pid))) /
            seconds);
    shown.TreeWakeUps =
        static_cast<double>(SwitchesBetween(treeSwitches, TreeContextSwitches(program->Pid()))) /
        seconds;
    return shown;
}

// The last minute's load average: other work on the machine stretches the
// wall-clock times.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string average;
    file >> average;
    return average;
}

void Aim(const std::string& what, bool met, const std::string& figures) {
    std::printf("  %-58s %-8s %s\n", what.c_str(), met ? "met" : "NOT met", figures.c_str());
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: desktop_bench MARVOLT [STARTS]\n";
        return 2;
    }
    const std::string marvolt = argv[1];
    const int starts = argc > 2 ? std::stoi(argv[2]) : 13;
    try {
        TScreen screen;
        const std::string nowhere = TLoopbackServer::ClosedUrl();
        const std::vector<TSubject> subjects = {
            {"Marvolt", marvolt, {{"MARVOLT_STRIP_URL", nowhere}}},
            {"galculator", "galculator", {}},
            {"xcalc", "xcalc", {}},
            {"bare GTK C window", BARE_GTK_WINDOW, {}},
            {"bare gtkmm window", BARE_GTKMM_WINDOW, {}},
        };
        constexpr std::size_t Galculator = 1, BareGtk = 3, BareGtkmm = 4;
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        std::printf(
            "Desktop benchmark on Xvfb %s (1024x768x24, no window manager), %s.\n"
            "%d interleaved starts each; the calculator's strip address is a closed loopback"
            " port.\nLoad average at start: %s\n\n",
            screen.Name().c_str(), bus ? "under a session bus" : "WITHOUT a session bus", starts,
            LoadAverage().c_str());
        for (const auto& subject : subjects) StartOnce(screen, subject);  // warm the caches
        std::vector<std::vector<TStart>> runs(subjects.size());
        for (int run = 0; run < starts; ++run)
            for (std::size_t i = 0; i < subjects.size(); ++i)
                runs[i].push_back(StartOnce(screen, subjects[i]));

        std::printf("Start-up, ms from exec: median [lowest - highest]\n");
        std::printf("  %-20s %24s %24s %14s\n", "", "window mapped", "first paint", "CPU by then");
        std::vector<TSpread> mapped, painted;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            mapped.push_back(Spread(runs[i], [](const TStart& s) { return s.MappedMs; }));
            painted.push_back(Spread(runs[i], [](const TStart& s) { return s.PaintedMs; }));
            const auto cpu = Spread(runs[i], [](const TStart& s) { return s.CpuMs; });
            std::printf(
                "  %-20s %24s %24s %14.0f\n", subjects[i].Label.c_str(),
                Format("%.0f [%.0f - %.0f]", mapped[i].Median, mapped[i].Low, mapped[i].High)
                    .c_str(),
                Format("%.0f [%.0f - %.0f]", painted[i].Median, painted[i].Low, painted[i].High)
                    .c_str(),
                cpu.Median);
        }
        for (const std::size_t peer : {Galculator, BareGtk, BareGtkmm})
            std::printf("  %-20s %24s %24s\n", ("Marvolt / " + subjects[peer].Label).c_str(),
                        Format("%.2fx", mapped[0].Median / mapped[peer].Median).c_str(),
                        Format("%.2fx", painted[0].Median / painted[peer].Median).c_str());

        std::printf("\nMemory 3 s after start, MB, median\n");
        std::printf("  %-20s %12s %14s %12s %10s\n", "", "own PSS", "own unshared", "tree PSS",
                    "processes");
        std::vector<TSpread> ownPss, ownUnshared;
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            ownPss.push_back(Spread(runs[i], [](const TStart& s) { return s.Own.PssKb; }));
            ownUnshared.push_back(
                Spread(runs[i], [](const TStart& s) { return s.Own.UnsharedKb; }));
            const auto tree = Spread(runs[i], [](const TStart& s) { return s.Tree.PssKb; });
            const auto processes = Spread(runs[i], [](const TStart& s) { return s.Processes; });
            std::printf("  %-20s %12.1f %14.1f %12.1f %10.0f\n", subjects[i].Label.c_str(),
                        Mb(ownPss[i].Median), Mb(ownUnshared[i].Median), Mb(tree.Median),
                        processes.Median);
        }
        std::printf(
            "  PSS shares a library's pages among the processes that map it; unshared pages"
            " are the process's alone.\n");

        // Each cut of the calculator's start-up on its own: the calculator as
        // built next to it without the cut; and next to it linked with lazy
        // binding, which shows what the hardened build's bindnow costs.
        const std::vector<TSubject> cuts = {
            {"as built", marvolt, {{"MARVOLT_STRIP_URL", nowhere}}},
            {"lazy binding", MARVOLT_LAZY, {{"MARVOLT_STRIP_URL", nowhere}}},
            {"the system's fonts",
             marvolt,
             {{"MARVOLT_STRIP_URL", nowhere}, {"FONTCONFIG_FILE", "/etc/fonts/fonts.conf"}}},
            {"as built, first on X", marvolt, {{"MARVOLT_STRIP_URL", nowhere}}, true},
            {"GL probed, first on X",
             marvolt,
             {{"MARVOLT_STRIP_URL", nowhere}, {"GDK_GL", ""}},
             true},
            {"galculator, first on X", "galculator", {}, true},
        };
        std::vector<std::vector<TStart>> cutRuns(cuts.size());
        for (int run = 0; run < std::max(3, starts / 2); ++run)
            for (std::size_t i = 0; i < cuts.size(); ++i)
                cutRuns[i].push_back(StartOnce(screen, cuts[i]));
        std::printf("\nThe calculator's start-up cuts, each on its own: ms from exec, median\n");
        std::printf("  %-24s %14s %14s\n", "", "window mapped", "CPU by paint");
        for (std::size_t i = 0; i < cuts.size(); ++i)
            std::printf("  %-24s %14.0f %14.0f\n", cuts[i].Label.c_str(),
                        Spread(cutRuns[i], [](const TStart& s) { return s.MappedMs; }).Median,
                        Spread(cutRuns[i], [](const TStart& s) { return s.CpuMs; }).Median);
        std::printf(
            "  (the skin's cut is measured by skin_bench; \"first on X\" starts find no\n"
            "  GL visuals kept on the root window, as on an X server that resets)\n");

        const auto idle = Idle(screen, {subjects.begin(), subjects.begin() + 3});
        std::printf("\nIdle for %.0f s, all running at once, whole tree\n",
                    std::chrono::duration<double>(IdleSpan).count());
        std::printf("  %-20s %14s %12s\n", "", "wake-ups/s", "CPU");
        for (std::size_t i = 0; i < idle.size(); ++i)
            std::printf("  %-20s %14.1f %10.2f %%\n", subjects[i].Label.c_str(), idle[i].WakeUps,
                        idle[i].Cpu);

        const auto shown = WithPage(screen, {"Marvolt", marvolt, {}});
        const auto& page = shown.Tree;
        TMemory strip;
        if (page.empty()) {
            std::printf(
                "\nMarvolt with its strip's page shown: not measured, no page request"
                " within 30 s.\n");
        } else {
            std::printf(
                "\nMarvolt with its strip's page shown (%d request%s): MB, and wake-ups per"
                " second over %.0f s with the page standing still\n",
                shown.Requests, shown.Requests == 1 ? "" : "s",
                std::chrono::duration<double>(PageIdleSpan).count());
            std::printf("  %-24s %8s %10s %12s %12s\n", "", "PID", "PSS", "unshared", "wake-ups/s");
            for (std::size_t i = 0; i < page.size(); ++i)
                std::printf("  %-24s %8d %10.1f %12.1f %12.2f\n", page[i].Name.c_str(), page[i].Pid,
                            Mb(page[i].PssKb), Mb(page[i].UnsharedKb), shown.WakeUps[i]);
            strip = Total({page.begin() + 1, page.end()});
            const auto whole = Total(page);
            std::printf("  %-24s %8s %10.1f %12.1f\n", "the strip's processes", "", Mb(strip.PssKb),
                        Mb(strip.UnsharedKb));
            std::printf("  %-24s %8s %10.1f %12.1f %12.2f\n", "whole tree", "", Mb(whole.PssKb),
                        Mb(whole.UnsharedKb), shown.TreeWakeUps);
        }

        // The engine's floor: the bare view with the environment the strip's
        // helper sets, and without it.
        const TEnvironment stripEnvironment = {{"GDK_GL", "disable"},
                                               {"JSC_useJIT", "0"},
                                               {"JSC_useRegExpJIT", "0"},
                                               {"JSC_useWasm", "0"},
                                               {"MESA_SHADER_CACHE_DISABLE", "true"},
                                               {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
                                               {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},
                                               {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1"}};
        const TSubject bareViews[] = {
            {"bare view, strip's env", BARE_WEB_VIEW, stripEnvironment, true},
            {"bare view, GL and JIT", BARE_WEB_VIEW, {{"GDK_GL", ""}}, true},
        };
        std::vector<TMemory> bare;
        for (const TSubject& view : bareViews) {
            const auto shownBare = WithPage(screen, view);
            if (shownBare.Tree.empty()) {
                std::printf("\n%s: not measured, no page request within 30 s.\n",
                            view.Label.c_str());
                continue;
            }
            bare.push_back(Total(shownBare.Tree));
            std::printf("\n%s, first on X, page shown: MB, wake-ups per second\n",
                        view.Label.c_str());
            for (std::size_t i = 0; i < shownBare.Tree.size(); ++i)
                std::printf("  %-24s %8d %10.1f %12.1f %12.2f\n", shownBare.Tree[i].Name.c_str(),
                            shownBare.Tree[i].Pid, Mb(shownBare.Tree[i].PssKb),
                            Mb(shownBare.Tree[i].UnsharedKb), shownBare.WakeUps[i]);
            std::printf("  %-24s %8s %10.1f %12.1f %12.2f\n", "whole tree", "",
                        Mb(bare.back().PssKb), Mb(bare.back().UnsharedKb), shownBare.TreeWakeUps);
        }
        if (!page.empty() && !bare.empty())
            std::printf(
                "\n  the strip's processes / bare view with the strip's env: %.2fx PSS,"
                " %.2fx unshared\n",
                static_cast<double>(strip.PssKb) / bare.front().PssKb,
                static_cast<double>(strip.UnsharedKb) / bare.front().UnsharedKb);

        std::printf("\nAims:\n");
        Aim("window mapped <= 1.10 x the bare GTK C window's",
            mapped[0].Median <= 1.10 * mapped[BareGtk].Median,
            Format("%.0f vs %.0f ms", mapped[0].Median, 1.10 * mapped[BareGtk].Median));
        Aim("window mapped <= 0.65 x galculator's",
            mapped[0].Median <= 0.65 * mapped[Galculator].Median,
            Format("%.0f vs %.0f ms", mapped[0].Median, 0.65 * mapped[Galculator].Median));
        Aim("calculator's own PSS <= galculator's, 3 s after start",
            ownPss[0].Median <= ownPss[Galculator].Median,
            Format("%.1f vs %.1f MB", Mb(ownPss[0].Median), Mb(ownPss[Galculator].Median)));
        Aim("calculator's own unshared <= galculator's, 3 s after start",
            ownUnshared[0].Median <= ownUnshared[Galculator].Median,
            Format("%.1f vs %.1f MB", Mb(ownUnshared[0].Median),
                   Mb(ownUnshared[Galculator].Median)));
        if (!page.empty())
            Aim("calculator's own PSS with the page shown <= galculator's",
                page.front().PssKb <= ownPss[Galculator].Median,
                Format("%.1f vs %.1f MB", Mb(page.front().PssKb), Mb(ownPss[Galculator].Median)));
        Aim("idle wake-ups <= galculator's", idle[0].WakeUps <= idle[Galculator].WakeUps,
            Format("%.1f vs %.1f per s", idle[0].WakeUps, idle[Galculator].WakeUps));
        if (!page.empty())
            Aim("wake-ups with the page shown <= 2 per second, whole tree", shown.TreeWakeUps <= 2,
                Format("%.2f per s (galculator idle: %.1f)", shown.TreeWakeUps,
                       idle[Galculator].WakeUps));
    } catch (const std::exception& error) {
        std::cerr << "desktop_bench: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
