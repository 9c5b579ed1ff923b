// A gate that holds programs at the moment they ask for the atoms of the
// calculator's claim on a display, until the test opens it: so a test lets
// two calculators look for the claim at the same moment, and a claim that
// is not taken in one step shows as two calculators, every time.
//
// Loaded into the programs with LD_PRELOAD.  MARVOLT_START_GATE names a
// folder holding a FIFO named "gate": a program at the gate opens the FIFO
// (for writing as well, so that the opening does not wait for a writer and
// the reading waits for a byte), leaves a file "arrived-PID" beside it, and
// goes on when it reads a byte: the test writes one per program.  Without
// the variable, and for any other atoms, it changes nothing.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool AsksForTheClaim(char** names, int count) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], "_SK_MARVOLT_CALCULATOR") == 0) return true;
    return false;
}

void WaitAtTheGate(const char* folder) {
    const std::string gate = std::string(folder) + "/gate";
    const int fifo = open(gate.c_str(), O_RDWR);
    if (fifo < 0) std::abort();  // a test that names a gate has made it
    const std::string arrived = std::string(folder) + "/arrived-" + std::to_string(getpid());
    close(open(arrived.c_str(), O_CREAT | O_WRONLY, 0600));
    char byte = 0;
    while (read(fifo, &byte, 1) != 1) {
    }  // interrupted: read again
    close(fifo);
}

}  // namespace

extern "C" Status XInternAtoms(Display* display, char** names, int count, Bool onlyIfExists,
                               Atom* atoms) {
    using TInternAtoms = Status (*)(Display*, char**, int, Bool, Atom*);
    static const auto next = reinterpret_cast<TInternAtoms>(dlsym(RTLD_NEXT, "XInternAtoms"));
    const Status status = next(display, names, count, onlyIfExists, atoms);
    if (const char* folder = std::getenv("MARVOLT_START_GATE");
        folder != nullptr && AsksForTheClaim(names, count))
        WaitAtTheGate(folder);
    return status;
}
