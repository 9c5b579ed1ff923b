// A private X server: Xvfb on a free display number, optionally with the
// openbox window manager and a compositor beside it.  All end with the
// object, and at the latest with the process that started them.
#pragma once

#include <memory>
#include <string>

#include "Program.h"

namespace marvolt::test {

class TXServer {
public:
    // The compositor is a command line ("xcompmgr -c"); none when empty.
    explicit TXServer(bool withWindowManager = false, const std::string& screen = "1024x768x24",
                      const std::string& compositor = "");
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // The display name, ":N", for DISPLAY.
    const std::string& Name() const { return DisplayName; }

    // The environment of a program on this display (and on no other).
    TEnvironment Environment() const {
        return {{"DISPLAY", DisplayName}, {"WAYLAND_DISPLAY", std::nullopt}};
    }

private:
    std::unique_ptr<TProgram> Server;
    std::unique_ptr<TProgram> WindowManager;
    std::unique_ptr<TProgram> Compositor;
    std::string DisplayName;
};

}  // namespace marvolt::test
