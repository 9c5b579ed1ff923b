// A private X server for the window tests: Xvfb on a free display number,
// optionally with the openbox window manager.  Both end with the object.
#pragma once

#include <sys/types.h>

#include <string>

#include "Xvfb.h"

namespace marvolt::test {

class TXServer {
public:
    explicit TXServer(bool withWindowManager, const std::string& screen = "1024x768x24");
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // The display name, ":N".
    const std::string& Name() const { return Server.DisplayName; }

private:
    TXvfb Server;
    pid_t WindowManager = -1;
};

// Runs a program with the given environment changes (NAME=VALUE sets,
// NAME alone unsets); returns its process id.  Its output goes to the files
// named, or is dropped when they are empty.
pid_t Spawn(const std::string& program, const std::string& environment, const std::string& out,
            const std::string& err);

}  // namespace marvolt::test
