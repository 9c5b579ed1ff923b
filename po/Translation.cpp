#include "Translation.h"

#include <filesystem>
#include <system_error>

namespace marvolt {

void UseTranslations() {
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    // Installed first: beside an installed program the build tree's folder
    // name may be taken (/usr/bin/locale is a program).
    if (!error)
        for (const auto& candidate :
             {folder / MARVOLT_LOCALE_FROM_PROGRAM, folder / MARVOLT_LOCALE_IN_BUILD_TREE})
            if (std::filesystem::is_directory(candidate, error)) {
                bindtextdomain(TextDomain, candidate.lexically_normal().c_str());
                break;
            }
    bind_textdomain_codeset(TextDomain, "UTF-8");
    textdomain(TextDomain);
}

}  // namespace marvolt
