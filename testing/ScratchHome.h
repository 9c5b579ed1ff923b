// A home folder of its own for a test program, removed at its end: HOME
// and the XDG folders point into it (the runtime folder lies beside it, as
// /run/user does), and its default web browser is a stand-in that notes
// each address it is given and its own process, and then stays a while, as
// a browser would.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace marvolt::test {

class TScratchHome {
public:
    // Sets the environment of this process.
    TScratchHome();
    ~TScratchHome();
    TScratchHome(const TScratchHome&) = delete;
    TScratchHome& operator=(const TScratchHome&) = delete;

    const std::filesystem::path& Folder() const { return Home; }
    std::filesystem::path Downloads() const { return Home / "Downloads"; }
    std::filesystem::path Cache() const { return Home / "cache"; }

    // The addresses handed to the stand-in browser, in order, and the
    // processes of the stand-ins started for them.  Forgetting them ends
    // those processes.
    std::vector<std::string> OpenedLinks() const;
    std::vector<pid_t> BrowserProcesses() const;
    void ForgetOpenedLinks() const;

    const std::filesystem::path& RuntimeFolder() const { return Runtime; }

    // Every file and folder under the home folder, the stand-in browser's
    // lists aside.
    std::set<std::string> Files() const;

private:
    std::filesystem::path Home;
    std::filesystem::path Runtime;
};

}  // namespace marvolt::test
