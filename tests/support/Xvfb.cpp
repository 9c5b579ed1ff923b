/*
 * Starts Xvfb in a forked child and learns its display number through a pipe, whose write end the
 * child inherits and names to Xvfb with -displayfd. The result is a plain process id, which the
 * caller has to stop and reap.
 */
#include "Xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace marvolt {

TXvfb StartXvfb(const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    const std::string readyFd = std::to_string(ready[1]);
    const pid_t server = fork();
    if (server < 0) {
        close(ready[0]);
        close(ready[1]);
        throw std::runtime_error("fork failed");
    }
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Xvfb writes its display number and a newline once it takes connections.
    close(ready[1]);
    // As the parent has closed its own write end, a server that dies early ends the read and
    // leaves number empty rather than blocking for good. The line "99" gives the name ":99".
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (number.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is the package xvfb installed?)");
    }
    return {server, ":" + number};
}

}  // namespace marvolt
