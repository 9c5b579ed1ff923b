/*
 * Starts a program in its own process group, tells whether it still runs, and ends it with its
 * descendants. Running reaps the child and records that in Reaped, because waitpid can return a
 * child only once; Stop relies on it while waiting. Stop does its work a single time, so the
 * destructor may follow an explicit call. TClosedPort stands apart and shares no state with the
 * program.
 */
#include "Program.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "ProcessTree.h"

namespace marvolt::probe {

TProgram::TProgram(const std::string& command, const std::string& display,
                   const TEnvironment& environment, const std::string& log) {
    // Taken before fork, so times measured from it include the creation of the process.
    Started = Clock::now();
    Process = fork();
    if (Process < 0) throw std::runtime_error("fork failed");
    if (Process == 0) {
        setpgid(0, 0);
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execlp(command.c_str(), command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execlp fails; Running then reports "exited with code 127". _exit skips
        // the exit handlers and buffers copied from the parent.
        _exit(127);
    }
    // The child makes the same call. Whichever runs first creates the group, so it exists before
    // Stop can signal it.
    setpgid(Process, Process);
}

TProgram::~TProgram() {
    Stop();
}

bool TProgram::Running(std::string& status) {
    // The ending is reported once: later calls return false and leave `status` as it was.
    if (Reaped) return false;
    int how = 0;
    if (waitpid(Process, &how, WNOHANG) != Process) return true;
    Reaped = true;
    status = WIFSIGNALED(how) ? "killed by signal " + std::to_string(WTERMSIG(how))
                              : "exited with code " + std::to_string(WEXITSTATUS(how));
    return false;
}

void TProgram::Stop() {
    if (Stopped) return;
    Stopped = true;
    // Listed before the first signal: children of a dead parent are handed to another process, and
    // a walk from the root would miss them.
    const auto tree = ProcessTree(Process);
    kill(-Process, SIGTERM);
    for (const pid_t pid : tree) kill(pid, SIGTERM);  // also those that left the group
    std::string status;
    // 50 waits of 100 ms give the program about 5 s to end by itself before SIGKILL.
    for (int i = 0; i < 50 && Running(status); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Running(status)) {
        kill(-Process, SIGKILL);
        waitpid(Process, nullptr, 0);
        Reaped = true;
    }
    // The rest of the tree follows its parent; give it a moment to go.
    for (int i = 0; i < 30; ++i) {
        bool left = false;
        // Signal 0 only asks whether the process exists. The program itself, at index 0, is
        // already reaped, so the check starts at 1.
        for (std::size_t k = 1; k < tree.size(); ++k) left = left || kill(tree[k], 0) == 0;
        if (!left) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TClosedPort::TClosedPort() {
    Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (Socket < 0 || bind(Socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    Number = ntohs(address.sin_port);
}

TClosedPort::~TClosedPort() {
    close(Socket);
}

}  // namespace marvolt::probe
