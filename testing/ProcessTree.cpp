/*
 * Reads process facts from the text files under /proc and sums them over a process and its
 * descendants. The tree functions first take a list of pids from ProcessTree, then read each
 * process in turn, so the result is a series of readings and not one frozen moment. A process may
 * end between the two steps; its files then yield no lines, and it adds zero or nothing to the
 * result.
 */
#include "ProcessTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace marvolt::test {

namespace {

// The fields of /proc/PID/stat after the command name, which may itself
// hold blanks and parentheses: field 4 (ppid) is the second of them.
std::vector<std::string> StatFields(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    // The last parenthesis ends the name even if the name holds some itself: "42 (a) b) S 7" gives
    // "S", "7". Field n of the file is therefore at index n - 3. A file that could not be read
    // leaves the line empty and gives no fields.
    const auto end = line.rfind(')');
    if (end == std::string::npos) return {};
    std::istringstream rest(line.substr(end + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

std::string ProcPath(pid_t pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

bool IsPid(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

std::multimap<pid_t, pid_t> ChildrenByParent() {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (!IsPid(name)) continue;
        const pid_t pid = std::stoi(name);
        // Parent 0 means a process without a visible parent or one that has just gone; neither can
        // be anyone's descendant here.
        if (const pid_t parent = ParentOf(pid)) children.emplace(parent, pid);
    }
    return children;
}

}  // namespace

pid_t ParentOf(pid_t pid) {
    const auto fields = StatFields(ProcPath(pid, "stat"));
    return fields.size() > 1 ? std::stoi(fields[1]) : 0;
}

std::string CommandName(pid_t pid) {
    std::ifstream file(ProcPath(pid, "comm"));
    std::string name;
    std::getline(file, name);
    return name;
}

std::vector<pid_t> ProcessTree(pid_t root) {
    const auto children = ChildrenByParent();
    std::vector<pid_t> tree{root};
    // Breadth first, over a list that grows as it is read: if 10 started 11 and 12, and 11 started
    // 13, the list becomes 10, 11, 12, 13. The index stays valid when push_back moves the
    // elements, where an iterator would not. The root is listed even if it has gone.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto child = first; child != last; ++child) tree.push_back(child->second);
    }
    return tree;
}

TMemory Memory(pid_t pid) {
    std::ifstream file(ProcPath(pid, "smaps_rollup"));
    TMemory memory;
    for (std::string line; std::getline(file, line);) {
        // The number follows the colon after blanks, which stol skips, and it stops at the unit:
        // "Rss:   1024 kB" gives 1024.
        const auto value = [&] { return std::stol(line.substr(line.find(':') + 1)); };
        // The colon is part of each comparison, so that "Pss:" does not also match longer names
        // such as "Pss_Anon:".
        if (line.starts_with("Rss:")) memory.RssKb = value();
        if (line.starts_with("Pss:")) memory.PssKb = value();
        // Unshared memory is the sum of two lines: 8 kB clean and 120 kB dirty give 128.
        if (line.starts_with("Private_Clean:") || line.starts_with("Private_Dirty:"))
            memory.UnsharedKb += value();
        if (line.starts_with("Anonymous:")) memory.AnonKb = value();
    }
    return memory;
}

std::vector<TProcessMemory> TreeMemory(pid_t root) {
    std::vector<TProcessMemory> tree;
    for (const pid_t pid : ProcessTree(root)) {
        TProcessMemory process;
        // Fills only the memory part of the entry; the pid and the name are set separately.
        static_cast<TMemory&>(process) = Memory(pid);
        process.Pid = pid;
        process.Name = CommandName(pid);
        tree.push_back(process);
    }
    return tree;
}

TMemory Total(const std::vector<TProcessMemory>& processes) {
    TMemory total;
    for (const auto& process : processes) {
        total.PssKb += process.PssKb;
        total.UnsharedKb += process.UnsharedKb;
        total.AnonKb += process.AnonKb;
        // A page shared by several processes is counted once for each of them in this sum, unlike
        // in the sum of PSS.
        total.RssKb += process.RssKb;
    }
    return total;
}

double TreeCpuSeconds(pid_t root) {
    long ticks = 0;
    for (const pid_t pid : ProcessTree(root)) {
        const auto fields = StatFields(ProcPath(pid, "stat"));  // utime and stime: fields 14, 15
        // Fields 14 and 15 lie at indices 11 and 12, and a process that has gone has none. With
        // 100 ticks to the second, 200 user and 50 system ticks make 2.5 seconds.
        if (fields.size() > 12) ticks += std::stol(fields[11]) + std::stol(fields[12]);
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::map<pid_t, long> ContextSwitches(pid_t pid) {
    std::map<pid_t, long> switches;
    std::error_code error;
    // With the error code, a process that has gone gives an empty walk instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator(ProcPath(pid, "task"), error)) {
        const pid_t thread = std::stoi(task.path().filename().string());
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                switches[thread] += std::stol(line.substr(line.find(':') + 1));
    }
    return switches;
}

std::map<pid_t, long> TreeContextSwitches(pid_t root) {
    std::map<pid_t, long> switches;
    // Thread ids are unique across processes, so the merge finds no equal keys to leave behind.
    for (const pid_t pid : ProcessTree(root)) switches.merge(ContextSwitches(pid));
    return switches;
}

long SwitchesBetween(const std::map<pid_t, long>& earlier, const std::map<pid_t, long>& later) {
    long switches = 0;
    for (const auto& [thread, count] : later) {
        const auto before = earlier.find(thread);
        // A thread new since the earlier count starts from zero: from {5: 100, 6: 40} to {5: 130,
        // 7: 12} gives 30 + 12 = 42.
        switches += count - (before == earlier.end() ? 0 : before->second);
    }
    return switches;
}

bool MapsFile(pid_t pid, const std::string& text) {
    std::ifstream maps(ProcPath(pid, "maps"));
    for (std::string line; std::getline(maps, line);)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::map<std::string, std::string> ProcessStatus(pid_t pid) {
    std::map<std::string, std::string> fields;
    std::ifstream file(ProcPath(pid, "status"));
    for (std::string line; std::getline(file, line);)
        if (const auto colon = line.find(':'); colon != std::string::npos)
            fields[line.substr(0, colon)] =
                line.substr(std::min(line.find_first_not_of(" \t", colon + 1), line.size()));
    return fields;
}

ino_t Namespace(pid_t pid, const std::string& kind) {
    struct stat info = {};
    // stat follows the link to the namespace itself, so two processes in the same namespace give
    // the same number.
    return stat(ProcPath(pid, ("ns/" + kind).c_str()).c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace marvolt::test
