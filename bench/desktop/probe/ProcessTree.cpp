/*
 * Reads parent links, memory and processor time from /proc. ProcessTree lists the parent links
 * once and walks them from the root; TreeMemory and TreeCpuSeconds each build the tree anew and
 * then read every process in it, so two calls may see different trees. A process can end between
 * the listing and the reading, and then adds nothing to the sums.
 */
#include "ProcessTree.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace marvolt::probe {

namespace {

// The fields of /proc/PID/stat after the command name, which may itself
// hold blanks and parentheses: field 4 (ppid) is the second of them.
std::vector<std::string> StatFields(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The last parenthesis closes the name even if the name holds some: "7 (a) b) S 1" leaves "S
    // 1", the state at index 0 and the parent at index 1.
    const auto end = line.rfind(')');
    if (end == std::string::npos) return {};
    std::istringstream rest(line.substr(end + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

std::multimap<pid_t, pid_t> ChildrenByParent() {
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only all-digit entries are processes; stoi would throw on a name such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        const auto fields = StatFields(pid);
        // A process that ended since the directory was read has no fields and is left out.
        if (fields.size() > 1) children.emplace(std::stoi(fields[1]), pid);
    }
    return children;
}

std::string CommandName(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t root) {
    const auto children = ChildrenByParent();
    std::vector<pid_t> tree{root};
    // The vector is result and work queue at once: children are appended behind the index that
    // walks it. If 10 started 11 and 11 started 13, the result is 10, 11, 13. An index is used
    // because push_back may move the elements.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto child = first; child != last; ++child) tree.push_back(child->second);
    }
    return tree;
}

TMemory Memory(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/smaps_rollup");
    TMemory memory;
    for (std::string line; std::getline(file, line);) {
        // stol skips the blanks and stops at the unit: "Pss:   120 kB" gives 120.
        const auto value = [&] { return std::stol(line.substr(line.find(':') + 1)); };
        // The colon belongs to the prefix; without it, lines such as Pss_Anon would match too.
        if (line.starts_with("Pss:")) memory.PssKb = value();
        if (line.starts_with("Anonymous:")) memory.AnonKb = value();
    }
    return memory;
}

std::vector<TProcessMemory> TreeMemory(pid_t root) {
    std::vector<TProcessMemory> tree;
    for (const pid_t pid : ProcessTree(root)) {
        const auto memory = Memory(pid);
        tree.push_back({pid, CommandName(pid), memory.PssKb, memory.AnonKb});
    }
    return tree;
}

TMemory Total(const std::vector<TProcessMemory>& tree) {
    TMemory total;
    for (const auto& process : tree) {
        total.PssKb += process.PssKb;
        total.AnonKb += process.AnonKb;
    }
    return total;
}

double TreeCpuSeconds(pid_t root) {
    long ticks = 0;
    for (const pid_t pid : ProcessTree(root)) {
        const auto fields = StatFields(pid);  // utime and stime are fields 14 and 15
        // The fields begin at number 3, so number n is at index n - 3, and 14 and 15 are at 11 and
        // 12. At 100 ticks a second, 250 ticks make 2.5 s.
        if (fields.size() > 12) ticks += std::stol(fields[11]) + std::stol(fields[12]);
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace marvolt::probe
