// The strip's tests run on a display of their own: an Xvfb server on a free
// display number, which ends with the test process, and in a scratch home
// folder, removed at the end, whose default browser is a stand-in that
// writes each address it is given, one a line, to the file named by
// WEBSTRIP_OPENED_LINKS.  The strip's web view comes from the module in
// this build tree.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <gtkmm/application.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TXvfb {
public:
    TXvfb() {
        int channel[2];
        if (pipe(channel) != 0) throw std::runtime_error("cannot open a pipe for Xvfb");
        Pid = fork();
        if (Pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(channel[0]);
            const std::string fd = std::to_string(channel[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        std::string display;
        char c;
        while (read(channel[0], &c, 1) == 1 && c != '\n') display += c;
        close(channel[0]);
        if (Pid < 0 || display.empty()) throw std::runtime_error("Xvfb did not start");
        setenv("DISPLAY", (":" + display).c_str(), 1);
    }

    ~TXvfb() {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }

private:
    pid_t Pid = -1;
};

class TScratchHome {
public:
    TScratchHome() {
        char pattern[] = "/tmp/webstrip-tests-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a home folder for the tests");
        Folder = pattern;
        const auto applications = Folder / "data" / "applications";
        std::filesystem::create_directories(applications);
        std::filesystem::create_directories(Folder / "config");
        std::filesystem::create_directory(Folder / "runtime");
        std::filesystem::permissions(Folder / "runtime", std::filesystem::perms::owner_all);
        const auto opener = Folder / "browser";
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> \"" << (Folder / "opened").string()
                              << "\"\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        std::ofstream(applications / "stand-in-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Browser\nExec=" << opener.string()
            << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
        std::ofstream(Folder / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/http=stand-in-browser.desktop\n"
               "x-scheme-handler/https=stand-in-browser.desktop\n";
        const std::pair<const char*, std::filesystem::path> environment[] = {
            {"HOME", Folder},
            {"XDG_DATA_HOME", Folder / "data"},
            {"XDG_DATA_DIRS", (Folder / "data").string() + ":/usr/local/share:/usr/share"},
            {"XDG_CONFIG_HOME", Folder / "config"},
            {"XDG_CACHE_HOME", Folder / "cache"},
            {"XDG_RUNTIME_DIR", Folder / "runtime"},
            {"WEBSTRIP_OPENED_LINKS", Folder / "opened"},
        };
        for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
    }

    ~TScratchHome() { std::filesystem::remove_all(Folder); }

private:
    std::filesystem::path Folder;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    TXvfb xvfb;
    TScratchHome home;
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("MARVOLT_WEBVIEW_MODULE", MARVOLT_WEBVIEW_MODULE, 0);
    const auto application =
        Gtk::Application::create("sk.marvolt.webstrip-tests", Gio::APPLICATION_NON_UNIQUE);
    return RUN_ALL_TESTS();
}
