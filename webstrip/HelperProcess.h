// The strip's helper process as the calculator starts it: where its program
// is, and what its process does before the program runs.
#pragma once

#include <glib.h>
#include <unistd.h>

#include <string>

namespace marvolt {

extern const char HelperName[];

// The helper beside the running program (the build tree), or where it is
// installed relative to the program; empty when there is none.
std::string HelperPath();

// What the helper's process needs before it runs, prepared beforehand: in
// the forked child only async-signal-safe calls are allowed.
struct THelperSetup {
    pid_t Calculator = getpid();
    bool Root = geteuid() == 0;
    std::string UserMap = "1000 " + std::to_string(geteuid()) + " 1";
    std::string GroupMap = "1000 " + std::to_string(getegid()) + " 1";
};

// In the helper's process before it runs: it leads a process group of its
// own, which the web engine's processes join, and it dies with the
// calculator, also when the calculator is killed.  A calculator that died
// before this took hold wants no strip.  `data` is a THelperSetup.
void HelperChildSetup(gpointer data);

}  // namespace marvolt
