/*
 * Keeps one folder per process, with the process id in its name, so that a later run can tell
 * whether the owner still lives. Make drops this object's earlier folder, sweeps those of ended
 * owners, then creates its own. An empty Folder means there is nothing to remove.
 */
#include "StripRuntime.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <glib.h>

namespace marvolt {

namespace {

// Whether a folder of this kind belongs to a calculator that has ended.
bool LeftBehind(const std::filesystem::path& folder) {
    const std::string name = folder.filename();
    if (!std::string_view(name).starts_with(TStripRuntime::NamePrefix)) return false;
    const char* digits = name.c_str() + std::char_traits<char>::length(TStripRuntime::NamePrefix);
    pid_t owner = 0;
    const auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), owner);
    // "marvolt-strip-123" gives 123; "marvolt-strip-12x" stops at the x and is spared.
    if (error != std::errc() || *end || owner <= 0 || owner == getpid()) return false;
    // Signal 0 only probes; EPERM would mean a living process of another user.
    return kill(owner, 0) != 0 && errno == ESRCH;
}

}  // namespace

TStripRuntime::~TStripRuntime() {
    Remove();
}

std::string TStripRuntime::Make() {
    Remove();
    const std::filesystem::path user = g_get_user_runtime_dir();
    std::error_code error;
    // With an error code, an unreadable folder ends the loop instead of throwing.
    for (auto entry = std::filesystem::directory_iterator(user, error);
         entry != std::filesystem::directory_iterator(); entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error) && LeftBehind(entry->path()))
            std::filesystem::remove_all(entry->path(), error);
    const auto folder = user / (NamePrefix + std::to_string(getpid()));
    // An earlier process may have had this same id, and LeftBehind skips our own.
    std::filesystem::remove_all(folder, error);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        g_warning("The web strip has no runtime folder of its own: %s", g_strerror(errno));
        return {};
    }
    Folder = folder;
    return Folder;
}

void TStripRuntime::Remove() {
    if (Folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
    Folder.clear();
}

}  // namespace marvolt
