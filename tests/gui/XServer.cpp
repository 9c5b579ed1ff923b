/*
 * Starts and stops the processes behind a window test. TXServer gets its X server from StartXvfb
 * and can run openbox on it, polling the root window until the manager has announced itself, so a
 * constructed object is ready for clients. Spawn forks and returns without waiting for the
 * program, which leaves the caller to reap it. The destructor ends the window manager before the
 * server it is connected to.
 */
#include "XServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace marvolt::test {

namespace {

void Stop(pid_t process) {
    // WindowManager is -1 when none was started, and kill(-1) would signal every process the user
    // may signal; 0 would mean the caller's own process group.
    if (process <= 0) return;
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
}

// In a child: the test program's window manager and programs end with it,
// also when a time-out kills it (its X server does so by itself).
void EndWithParent() {
    // The setting survives execvp but is not inherited through fork, so the child itself has to
    // make it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
}

// Whether a window manager has announced itself on the display's root.
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                       &format, &items, &left, &data);
    if (data) XFree(data);
    // The property holds one window id; when it is missing or has another type, the count is 0.
    return items == 1;
}

}  // namespace

pid_t Spawn(const std::string& program, const std::string& environment, const std::string& out,
            const std::string& err) {
    // Words are split at white space only, with no quoting: "openbox --sm-disable" gives two, and
    // an argument cannot contain a blank.
    std::vector<std::string> words;
    std::istringstream split(program);
    for (std::string word; split >> word;) words.push_back(word);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child > 0) return child;
    EndWithParent();
    std::istringstream settings(environment);
    for (std::string setting; settings >> setting;) {
        // The first equals sign divides name from value, so "A=b=c" sets A to "b=c".
        const auto equals = setting.find('=');
        if (equals == std::string::npos)
            unsetenv(setting.c_str());
        else
            setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    const int outFd =
        open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd =
        open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outFd, 1);
    dup2(errFd, 2);
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until execvp.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and the buffered output that
    // the child copied from its parent.
    _exit(127);
}

TXServer::TXServer(bool withWindowManager, const std::string& screen) : Server(StartXvfb(screen)) {
    if (!withWindowManager) return;

    WindowManager = Spawn("openbox --sm-disable", "DISPLAY=" + Name(), "", "");
    Display* display = XOpenDisplay(Name().c_str());
    if (!display) {
        // A constructor that throws gets no destructor call, so both processes are stopped by hand
        // here and below.
        Stop(WindowManager);
        Stop(Server.Process);
        throw std::runtime_error("cannot open the test display " + Name());
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!WindowManagerRuns(display)) {
        // With WNOHANG, waitpid gives 0 while openbox runs, so an early exit ends the wait at once
        // instead of after 20 seconds.
        if (std::chrono::steady_clock::now() > deadline ||
            waitpid(WindowManager, nullptr, WNOHANG) != 0) {
            XCloseDisplay(display);
            Stop(WindowManager);
            Stop(Server.Process);
            throw std::runtime_error("openbox did not start (is the package openbox installed?)");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
}

TXServer::~TXServer() {
    Stop(WindowManager);
    Stop(Server.Process);
}

}  // namespace marvolt::test
