/*
 * Chooses the path of the web view's module, opens it with GModule and returns its creation
 * function, typed for the caller.
 */
#include "WebViewModule.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <gmodule.h>

namespace marvolt {

namespace {

std::filesystem::path ModulePath() {
    // Taken unchecked: a wrong path fails at loading, without trying the other two places.
    if (const char* path = std::getenv("MARVOLT_WEBVIEW_MODULE")) return path;
    std::error_code error;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const auto installed = folder / MARVOLT_WEBVIEW_FROM_PROGRAM / MARVOLT_WEBVIEW_MODULE_NAME;
    const auto beside = folder / MARVOLT_WEBVIEW_MODULE_NAME;
    return std::filesystem::exists(beside, error) ? beside : installed;
}

}  // namespace

TWebViewCreate LoadWebViewModule() {
    const std::string path = ModulePath().string();
    GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
    gpointer create = nullptr;
    if (!module || !g_module_symbol(module, WebViewCreateName, &create)) {
        // The message is read before g_module_close, which resets it.
        g_warning("The web strip has no web engine: %s", g_module_error());
        if (module) g_module_close(module);
        return nullptr;
    }
    // The returned pointer leads into the module's code, which must therefore never be unmapped.
    g_module_make_resident(module);
    return reinterpret_cast<TWebViewCreate>(create);
}

}  // namespace marvolt
