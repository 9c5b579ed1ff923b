/*
 * Starts a child with fork and exec and follows it until it has been reaped. The constructor puts
 * it in its own process group, so that Stop can signal the group as a whole. Running, ExitCode and
 * Stop all learn of its end through Reap, which collects the wait status once and keeps it for
 * later calls.
 */
#include "Program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "ProcessTree.h"
#include "Wait.h"

namespace marvolt::test {

namespace {

void Redirect(int fd, const std::string& file) {
    const int to =
        open(file.empty() ? "/dev/null" : file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // If the file cannot be opened, the descriptor stays as inherited.
    if (to >= 0) dup2(to, fd);
}

}  // namespace

TProgram::TProgram(const std::vector<std::string>& argv, const TEnvironment& environment,
                   const std::string& output, const std::string& errors) {
    if (argv.empty()) throw std::logic_error("a program needs a name");
    std::vector<char*> arguments;
    for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Taken before the fork, so that the child has a pid to compare its parent with.
    const pid_t parent = getpid();
    Started = Clock::now();
    Process = fork();
    if (Process < 0) throw std::runtime_error("fork failed");
    if (Process == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Had the parent ended before prctl took effect, the death signal would never come, so the
        // child checks and leaves by itself.
        if (getppid() != parent) _exit(127);
        for (const auto& [name, value] : environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        Redirect(1, output);
        Redirect(2, errors);
        execvp(arguments[0], arguments.data());
        // Reached only when exec fails; the caller sees this as exit code 127.
        _exit(127);
    }
    // Set on both sides of the fork, so the group exists whichever process runs first.
    setpgid(Process, Process);
}

TProgram::~TProgram() {
    Stop();
}

bool TProgram::Reap(int options) {
    // A reaped pid can be given to another process, so it is not waited for again.
    if (Reaped) return true;
    if (waitpid(Process, &WaitStatus, options) != Process) return false;
    Reaped = true;
    return true;
}

bool TProgram::Running(std::string* how) {
    if (!Reap(WNOHANG)) return true;
    if (how)
        *how = WIFSIGNALED(WaitStatus)
                   ? "killed by signal " + std::to_string(WTERMSIG(WaitStatus))
                   : "exited with code " + std::to_string(WEXITSTATUS(WaitStatus));
    return false;
}

int TProgram::ExitCode(std::chrono::milliseconds patience) {
    if (!WaitUntil([this] { return !Running(); }, patience)) {
        Stop();
        return -1;
    }
    return WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
}

void TProgram::Stop() {
    // Listed before any signal is sent: once the root ends, its children get another parent and
    // could no longer be found from it.
    const auto tree = ProcessTree(Process);
    if (Running()) {
        kill(-Process, SIGTERM);
        for (const pid_t pid : tree) kill(pid, SIGTERM);  // also those that left the group
        if (!WaitUntil([this] { return !Running(); }, std::chrono::seconds(5))) {
            kill(-Process, SIGKILL);
            // Waits without a time limit, as SIGKILL cannot be caught or ignored.
            Reap(0);
        }
    }
    // The rest of the tree follows its parent; give it a moment to go.
    WaitUntil(
        [&tree] {
            // Signal 0 only tests whether the pid exists. The root, already reaped, is skipped;
            // the list always holds it, so begin() + 1 is valid.
            return std::none_of(tree.begin() + 1, tree.end(),
                                [](pid_t pid) { return kill(pid, 0) == 0; });
        },
        std::chrono::seconds(3));
}

}  // namespace marvolt::test
