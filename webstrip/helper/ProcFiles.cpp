// What the kernel says of the strip's processes, read from /proc.
#include "ProcFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marvolt::strip {

std::string ReadFile(const std::string& path) {
    std::string text;
    // An unreadable file and an empty one both give empty text, so callers cannot tell them apart.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return text;
    char buffer[4096];
    // Reads until nothing more comes instead of asking for a size first, since files in /proc
    // report a size of zero. An error midway ends the loop too and keeps what was read so far.
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(file);
    return text;
}

std::string ProcPath(pid_t pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

std::vector<std::string> Threads(pid_t pid) {
    std::vector<std::string> threads;
    if (DIR* tasks = opendir(ProcPath(pid, "task").c_str())) {
        while (const dirent* task = readdir(tasks))
            if (task->d_name[0] != '.') threads.emplace_back(task->d_name);
        closedir(tasks);
    }
    return threads;
}

std::vector<pid_t> Children(pid_t pid) {
    std::vector<pid_t> children;
    // The kernel lists children under the thread that started them, so the main thread's list
    // alone would miss some.
    for (const std::string& thread : Threads(pid)) {
        const std::string list = ReadFile(ProcPath(pid, "task/") + thread + "/children");
        for (const char* cursor = list.c_str(); *cursor;) {
            char* end = nullptr;
            const long child = std::strtol(cursor, &end, 10);
            // Only the blank after the last number is left here: "12 34 " gives 12, then 34, then
            // no digits and the loop ends.
            if (end == cursor) break;
            children.push_back(static_cast<pid_t>(child));
            cursor = end;
        }
    }
    return children;
}

long long BusyNs(pid_t pid, const std::string& thread) {
    // Both stay zero when the thread has gone and its file reads as empty.
    long long ran = 0, waited = 0;
    std::sscanf(ReadFile(ProcPath(pid, "task/") + thread + "/schedstat").c_str(), "%lld %lld", &ran,
                &waited);
    return ran + waited;
}

TStatus Status(pid_t pid) {
    TStatus status;
    const std::string text = ReadFile(ProcPath(pid, "status"));
    for (std::size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
        const char* at = text.c_str() + line;
        // Without this stop, a last line with no newline would start the loop over: npos + 1 wraps
        // round to 0.
        if (text.find('\n', line) == std::string::npos) break;
        char name[32] = "";
        unsigned long long capabilities = 1;
        if (std::sscanf(at, "Name:\t%31s", name) == 1) status.Name = name;
        std::sscanf(at, "RssAnon: %ld", &status.AnonKb);
        std::sscanf(at, "RssFile: %ld", &status.FileKb);
        std::sscanf(at, "RssShmem: %ld", &status.ShmemKb);
        if (std::strncmp(at, "NoNewPrivs:\t1", 13) == 0) status.NoNewPrivileges = true;
        // The mask is hexadecimal: all zeros means no capabilities, one set bit is enough for
        // false, and a missing line leaves false.
        if (std::sscanf(at, "CapEff: %llx", &capabilities) == 1)
            status.NoCapabilities = !capabilities;
    }
    return status;
}

}  // namespace marvolt::strip
