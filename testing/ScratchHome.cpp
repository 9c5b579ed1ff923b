#include "ScratchHome.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "ProcessTree.h"

namespace marvolt::test {

namespace {

constexpr char OpenedLinksName[] = "opened-links";
constexpr char BrowsersName[] = "browser-processes";
// How long a stand-in browser stays, unless its test ends it first.
constexpr int BrowserStaysSeconds = 60;

}  // namespace

TScratchHome::TScratchHome() {
    char pattern[] = "/tmp/marvolt-home-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a home folder for the tests");
    Home = pattern;
    const auto applications = Home / "data" / "applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(Home / "config");
    std::filesystem::create_directories(Downloads());
    char runtime[] = "/tmp/marvolt-runtime-XXXXXX";
    if (!mkdtemp(runtime)) throw std::runtime_error("cannot make a runtime folder for the tests");
    Runtime = runtime;
    const auto opener = Home / "browser";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> \"" << (Home / OpenedLinksName).string()
                          << "\"\necho $$ >> \"" << (Home / BrowsersName).string()
                          << "\"\nexec sleep " << BrowserStaysSeconds << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::ofstream(applications / "stand-in-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Browser\nExec=" << opener.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
    std::ofstream(Home / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=stand-in-browser.desktop\n"
           "x-scheme-handler/https=stand-in-browser.desktop\n";
    std::ofstream(Home / "config" / "user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"" << Downloads().string() << "\"\n";
    const std::pair<const char*, std::filesystem::path> environment[] = {
        {"HOME", Home},
        {"XDG_DATA_HOME", Home / "data"},
        {"XDG_DATA_DIRS", (Home / "data").string() + ":/usr/local/share:/usr/share"},
        {"XDG_CONFIG_HOME", Home / "config"},
        {"XDG_CACHE_HOME", Cache()},
        {"XDG_RUNTIME_DIR", Runtime},
    };
    for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
}

TScratchHome::~TScratchHome() {
    ForgetOpenedLinks();
    std::error_code ignored;
    std::filesystem::remove_all(Home, ignored);
    std::filesystem::remove_all(Runtime, ignored);
}

std::vector<std::string> TScratchHome::OpenedLinks() const {
    std::vector<std::string> links;
    // Before the first link is opened there is no list, and the result is empty.
    std::ifstream file(Home / OpenedLinksName);
    for (std::string line; std::getline(file, line);) links.push_back(line);
    return links;
}

std::vector<pid_t> TScratchHome::BrowserProcesses() const {
    std::vector<pid_t> processes;
    std::ifstream file(Home / BrowsersName);
    for (pid_t process = 0; file >> process;) processes.push_back(process);
    return processes;
}

// A stand-in still staying is a sleep of this program's.
void TScratchHome::ForgetOpenedLinks() const {
    for (const pid_t process : BrowserProcesses())
        if (CommandName(process) == "sleep") kill(process, SIGKILL);
    std::error_code ignored;
    std::filesystem::remove(Home / OpenedLinksName, ignored);
    std::filesystem::remove(Home / BrowsersName, ignored);
}

std::set<std::string> TScratchHome::Files() const {
    std::set<std::string> found;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(Home, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        if (entry->path().filename() != OpenedLinksName && entry->path().filename() != BrowsersName)
            found.insert(entry->path());
    return found;
}

}  // namespace marvolt::test
