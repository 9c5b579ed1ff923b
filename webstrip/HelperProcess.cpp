#include "HelperProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>

#include <filesystem>
#include <system_error>

namespace marvolt {

const char HelperName[] = "marvolt-strip";

std::string HelperPath() {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const auto& candidate :
         {folder / HelperName, folder / MARVOLT_STRIP_FROM_PROGRAM / HelperName})
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    return {};
}

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    const bool written =
        file >= 0 && write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0) close(file);
    return written;
}

// The engine's sandbox (bubblewrap) leaves uid 0 all its capabilities, and
// the engine gives no way to tell it otherwise.  A calculator run as root
// therefore starts the helper as uid 1000 of a user namespace of its own,
// mapped to root outside: the helper keeps root's files and its connections
// to the display and the session bus, but holds no capability, and the
// sandbox confines the web process as it does for any user.  Where no user
// namespace can be made, the helper starts as root and shows no page.
void LeaveRoot(const THelperSetup& setup) {
    if (!setup.Root || unshare(CLONE_NEWUSER) != 0) return;
    if (!WriteProcFile("/proc/self/uid_map", setup.UserMap) ||
        !WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/gid_map", setup.GroupMap))
        _exit(127);
}

}  // namespace

void HelperChildSetup(gpointer data) {
    const auto& setup = *static_cast<const THelperSetup*>(data);
    setpgid(0, 0);
    LeaveRoot(setup);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != setup.Calculator) _exit(127);
}

}  // namespace marvolt
