// The strip's own runtime folder.
//
// The web engine keeps files of each run in the user's runtime folder
// (XDG_RUNTIME_DIR, or the cache folder where that is unset): a folder with
// the sandbox's description for every web process it starts and the
// sockets of its accessibility proxy, which it never removes.  The helper
// therefore runs with a runtime folder of its own, made by the calculator
// inside the user's and removed by it when the helper has ended.  A folder
// that a killed calculator left behind goes when the next calculator starts
// its strip.
#pragma once

#include <string>

namespace marvolt {

class TStripRuntime {
public:
    TStripRuntime() = default;
    ~TStripRuntime();
    TStripRuntime(const TStripRuntime&) = delete;
    TStripRuntime& operator=(const TStripRuntime&) = delete;

    // Removes the folders of calculators that have ended, then makes this
    // calculator's own (only the user may enter it).  Its path, or empty
    // (with a warning) where it cannot be made.
    std::string Make();
    // Removes the folder with all the engine left in it.
    void Remove();

    // The start of every such folder's name, followed by the calculator's
    // process id.
    static constexpr char NamePrefix[] = "marvolt-strip-";

private:
    std::string Folder;
};

}  // namespace marvolt
