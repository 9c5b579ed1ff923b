// The soak run: the real calculator window on a private Xvfb takes a long
// series of random clicks on its click areas (all but close and minimise)
// and keys of its key map, in bursts, as real X input (XTest); error boxes
// are closed as they come.  It fails when the calculator ends, an error box
// does not close, the window stops answering keys, or when its process's
// memory after the run exceeds by more than 5 %, and by more than 512 KB,
// the memory it had once it had been through everything once: the first
// thousand inputs and the first error box, which loads the icon theme and
// the system's fonts for good.  The toolkit's and the fonts' caches go on
// filling a little after that, by some 250 KB over a run without a leak
// (under valgrind no block of the calculator's is lost per input); a leak
// of some 30 bytes an input passes both bounds.
// That memory is the process's anonymous memory (heap, stacks, copied
// pages), where a leak shows: its PSS, printed too, also moves when other
// programs that map the same libraries start or end.
//
//   usage: marvolt_soak MARVOLT [INPUTS] [SEED]
// The calculator's output goes to soak.log.

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Layout.h"
#include "LoopbackServer.h"
#include "ProcessTree.h"
#include "Program.h"
#include "XInput.h"
#include "XServer.h"

namespace {

using namespace marvolt::test;
using namespace std::chrono_literals;

constexpr char Log[] = "soak.log";
constexpr int BaselineInputs = 1000;
constexpr double AllowedGrowth = 1.05;
constexpr long AllowedGrowthKb = 512;
constexpr auto Settle = 2s;
constexpr double ClickShare = 0.6;      // the rest are keys
constexpr std::size_t Remembered = 40;  // the last inputs, told on failure
constexpr char Screenshot[] = "soak-failure.png";

// The click areas that end or hide the window are left out.
const std::set<std::string> Excluded = {"Image2", "Image12"};

// The click areas, but those that end or hide the window.
std::vector<TComponent> Soaked() {
    std::vector<TComponent> areas;
    for (const auto& area : ClickAreas())
        if (!Excluded.contains(area.Name)) areas.push_back(area);
    return areas;
}

// The keys of the key map, the decimal mark as the locale has it.
std::vector<KeySym> MappedKeys() {
    std::vector<KeySym> keys = {XK_plus,  XK_minus,  XK_asterisk,  XK_slash, XK_percent,
                                XK_equal, XK_Return, XK_BackSpace, XK_c,     XK_underscore};
    for (KeySym digit = XK_0; digit <= XK_9; ++digit) keys.push_back(digit);
    keys.push_back(*nl_langinfo(RADIXCHAR) == ',' ? XK_comma : XK_period);
    return keys;
}

struct TMeasure {
    long OwnPssKb, OwnAnonKb, TreePssKb;
};

TMeasure Measure(pid_t pid) {
    std::this_thread::sleep_for(Settle);
    const auto tree = TreeMemory(pid);
    return {tree.front().PssKb, tree.front().AnonKb, Total(tree).PssKb};
}

double Mb(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

class TSoak {
public:
    TSoak(const std::string& marvolt, std::uint32_t seed)
        : Areas(Soaked()),
          Keys(MappedKeys()),
          Display1(Component("DisplayPanel")),
          Random(seed),
          Input(Screen.Name()) {
        TXInput::IgnoreErrors();
        Input.Watch();
        Calculator = std::make_unique<TProgram>(
            std::vector<std::string>{marvolt},
            [this] {
                auto environment = Screen.Environment();
                environment.push_back({"MARVOLT_STRIP_URL", TLoopbackServer::ClosedUrl()});
                return environment;
            }(),
            Log, Log);
        Clock::time_point mappedAt;
        Window = Input.WaitForTopLevel(Calculator->Pid(), Clock::now() + 20s, mappedAt);
        if (Window == None)
            throw std::runtime_error(std::string("the calculator showed no window; see ") + Log);
        Input.Origin(Window, Left, Top);
        XSetInputFocus(Input.Connection, Window, RevertToPointerRoot, CurrentTime);
        Input.Sync();
    }

    // Runs the inputs; the reasons for failing, none when it passed.
    std::vector<std::string> Run(int inputs) {
        std::vector<std::string> failures;
        TMeasure baseline{};
        int done = 0;
        const auto from = Clock::now();
        while (done < inputs && failures.empty()) {
            const int burst =
                std::min(std::uniform_int_distribution(10, 60)(Random), inputs - done);
            for (int i = 0; i < burst; ++i, ++done) {
                OneInput();
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution(1000, 4000)(Random)));
            }
            Input.Sync();
            Check(failures);
            if (done >= BaselineInputs && ErrorBoxes > 0 && baseline.OwnAnonKb == 0 &&
                failures.empty()) {
                baseline = Measure(Calculator->Pid());
                Report("after the first " + std::to_string(done) + " inputs and error box",
                       baseline);
            } else if (done % 5000 < burst && done < inputs) {
                Report("after " + std::to_string(done) + " inputs", Measure(Calculator->Pid()));
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution(50, 250)(Random)));
        }
        if (!failures.empty()) return Failed(failures);
        const TMeasure end = Measure(Calculator->Pid());
        Report("after all " + std::to_string(done) + " inputs", end);
        std::printf("%d inputs in %.0f s; %d error boxes shown and closed\n", done,
                    std::chrono::duration<double>(Clock::now() - from).count(), ErrorBoxes);
        if (baseline.OwnAnonKb == 0) {
            failures.push_back("no error box in the run, so no memory to compare with");
            return Failed(failures);
        }
        const auto change = [](long to, long from) {
            return 100.0 * (static_cast<double>(to) / static_cast<double>(from) - 1.0);
        };
        const double growth =
            static_cast<double>(end.OwnAnonKb) / static_cast<double>(baseline.OwnAnonKb);
        std::printf(
            "calculator process: anon %+.1f %% (allowed %+.0f %% or %ld KB), PSS %+.1f %%;"
            " whole tree PSS %+.1f %%\n",
            change(end.OwnAnonKb, baseline.OwnAnonKb), 100.0 * (AllowedGrowth - 1.0),
            AllowedGrowthKb, change(end.OwnPssKb, baseline.OwnPssKb),
            change(end.TreePssKb, baseline.TreePssKb));
        if (growth > AllowedGrowth && end.OwnAnonKb - baseline.OwnAnonKb > AllowedGrowthKb)
            failures.push_back("the calculator's memory grew by more than 5 % and 512 KB");
        Check(failures);
        if (failures.empty() && !Answers())
            failures.push_back("the calculator no longer answers keys");
        return failures.empty() ? failures : Failed(failures);
    }

private:
    void OneInput() {
        if (std::bernoulli_distribution(ClickShare)(Random)) {
            const auto& area =
                Areas[std::uniform_int_distribution<std::size_t>(0, Areas.size() - 1)(Random)];
            Input.Click(Left + area.Left + std::uniform_int_distribution(1, area.Width - 2)(Random),
                        Top + area.Top + std::uniform_int_distribution(1, area.Height - 2)(Random));
            Remember("click " + area.Name);
        } else {
            const KeySym key =
                Keys[std::uniform_int_distribution<std::size_t>(0, Keys.size() - 1)(Random)];
            Input.Key(key);
            Remember(std::string("key ") + XKeysymToString(key));
        }
    }

    void Remember(const std::string& input) {
        Last.push_back(input);
        if (Last.size() > Remembered) Last.pop_front();
    }

    // Tells the last inputs and keeps a screenshot of the screen.
    std::vector<std::string> Failed(const std::vector<std::string>& failures) {
        std::printf("the last %zu inputs:", Last.size());
        for (const auto& input : Last) std::printf(" %s,", input.c_str());
        const std::string command =
            "import -display " + Screen.Name() + " -window root " + Screenshot;
        if (std::system(command.c_str()) == 0) std::printf("\nscreenshot: %s", Screenshot);
        std::printf("\n");
        return failures;
    }

    // The calculator still runs.  Error boxes it shows (the swap while the
    // main display reads "Error" raises one) are counted and closed with
    // their OK button's Enter key.
    void Check(std::vector<std::string>& failures) {
        std::string status;
        if (!Calculator->Running(&status)) failures.push_back("the calculator " + status);
        Clock::time_point mappedAt;
        for (::Window box; (box = Input.WaitForTopLevel(0, Clock::now(), mappedAt)) != None;) {
            if (box == Window) continue;
            ++ErrorBoxes;
            if (!Dismiss(box))
                failures.push_back("an error box did not close: \"" + Input.Title(box) + "\"");
        }
        XSetInputFocus(Input.Connection, Window, RevertToPointerRoot, CurrentTime);
    }

    bool Dismiss(::Window box) {
        Display* x = Input.Connection;
        const auto viewable = [&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(x, box, &attributes) && attributes.map_state == IsViewable;
        };
        for (const auto end = Clock::now() + 2s; viewable() && Clock::now() < end;) {
            XSetInputFocus(x, box, RevertToPointerRoot, CurrentTime);
            Input.Key(XK_Return);
            XSync(x, False);
            std::this_thread::sleep_for(200ms);
        }
        return !viewable();
    }

    // Clears, then types a digit: the main display must change.
    bool Answers() {
        const auto display = [this] {
            std::this_thread::sleep_for(300ms);
            return Input.Pixels(Left + Display1.Left, Top + Display1.Top, Display1.Width,
                                Display1.Height);
        };
        Input.Key(XK_c);
        const auto cleared = display();
        Input.Key(XK_7);
        return display() != cleared;
    }

    void Report(const std::string& when, const TMeasure& memory) {
        std::printf(
            "%-44s calculator process %6.1f MB anon %6.1f MB PSS, whole tree %6.1f MB PSS\n",
            when.c_str(), Mb(memory.OwnAnonKb), Mb(memory.OwnPssKb), Mb(memory.TreePssKb));
        std::fflush(stdout);
    }

    TXServer Screen;
    std::vector<TComponent> Areas;
    std::vector<KeySym> Keys;
    TComponent Display1;
    std::mt19937 Random;
    TXInput Input;
    std::unique_ptr<TProgram> Calculator;
    ::Window Window = None;
    int Left = 0, Top = 0;
    std::deque<std::string> Last;
    int ErrorBoxes = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: marvolt_soak MARVOLT [INPUTS] [SEED]\n";
        return 2;
    }
    std::setlocale(LC_ALL, "");
    const int inputs = argc > 2 ? std::stoi(argv[2]) : 20000;
    const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::stoul(argv[3]) : 1);
    try {
        std::printf("Soak: %d random clicks and keys in bursts, seed %u\n", inputs, seed);
        TSoak soak(argv[1], seed);
        const auto failures = soak.Run(inputs);
        for (const auto& failure : failures) std::printf("FAILED: %s\n", failure.c_str());
        if (!failures.empty()) return 1;
        std::printf("passed\n");
    } catch (const std::exception& error) {
        std::cerr << "marvolt_soak: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
