// The web engine as the strip uses it: one page, in the engine's sandbox,
// nothing on disk, no GPU, none of the features a page could reach the
// user's files, devices or media framework with, and limits on its memory.
#include "WebEngine.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PagePolicy.h"
#include "ProcFiles.h"

namespace marvolt::strip {

namespace {

// Memory.  The engine measures the private memory of its web and network
// processes; past the thresholds (parts of the limit) it frees caches, and at
// the kill threshold it ends the process, which shows here as "page
// unavailable".  The page this strip shows needs some 25 MB of its own.  The
// engine's check runs on the process's own main loop and costs the web
// process about 18 ms of processor time (it reads the process's memory map),
// so it runs seldom: a page that grows slowly is still caught.
constexpr guint EngineMemoryLimitMB = 150;
constexpr double EngineConservativeThreshold = 0.33;
constexpr double EngineStrictThreshold = 0.5;
constexpr double EngineKillThreshold = 1.0;
constexpr double EnginePollSeconds = 30.0;

// The web engine's settings from the environment; a value the user set
// stays.  The engine's web process
// starts the system's graphics driver even without hardware acceleration,
// and Mesa would then keep a shader cache in the home folder: the strip
// writes nothing, so the cache is off.  The strip never draws with the GPU,
// so the engine's DMA-BUF renderer would only cost memory, and it gets no
// render device (to look one up, the engine would start the graphics driver
// in this process too).  The engine's monitor of the system's memory wakes
// this process and the web process every second or so; the strip's own
// watch bounds its memory.
constexpr struct {
    const char* name;
    const char* value;
} EngineEnvironment[] = {
    {"MESA_SHADER_CACHE_DISABLE", "true"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},
    {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1"},
};

// Settings from the environment that hold whatever the user set.  The
// toolkit in this process never draws with GL, so it does not probe for it
// (on an X server where no program has yet, that maps the graphics driver:
// some 11 MB and 60 ms).  The page's scripts run in the engine's interpreter:
// its compilers to machine code (for scripts, regular expressions and
// WebAssembly, which needs one) are the part of the engine that pages
// attacking it go through most, and a page in a strip has no use for their
// speed.
constexpr struct {
    const char* name;
    const char* value;
} HardenedEnvironment[] = {
    {"GDK_GL", "disable"},
    {"JSC_useJIT", "0"},
    {"JSC_useRegExpJIT", "0"},
    {"JSC_useWasm", "0"},
};

// Engine features the strip's page has no use for, by identifier; features
// this engine does not know are skipped.  Any of the media features, speech
// synthesis among them, would start the media framework (GStreamer, which
// scans its plugins and keeps a registry in the user's cache folder), also
// with the media settings below off.
constexpr const char* DisabledFeatures[] = {
    // media
    "GStreamer",
    "Media",
    "MediaPlayback",
    "MediaSource",
    "ManagedMediaSource",
    "MediaCapabilities",
    "MediaDevices",
    "MediaRecorder",
    "MediaSession",
    "ScreenCapture",
    "WebAudio",
    "WebCodecsAudio",
    "WebCodecsVideo",
    "WebCodecsAV1",
    "WebCodecsHEVC",
    "SpeechSynthesisAPI",
    "SpeechRecognition",
    "ImageCapture",
    // devices, background work, the keyboard and the screen
    "Gamepads",
    "ScreenWakeLockAPI",
    "PointerLock",
    "ServiceWorkers",
    "SharedWorker",
    "AsyncClipboardAPI",
    "WebShare",
    "FullScreen",
    // a window of its own outside the strip: an input's suggestions
    "DataListElement",
};

// The view's settings besides the engine features above: no tools, no
// access to files, no windows, no clipboard, no media, no GPU, nothing kept.
constexpr struct {
    const char* name;
    gboolean value;
} BooleanSettings[] = {
    {"enable-developer-extras", FALSE},
    {"allow-file-access-from-file-urls", FALSE},
    {"allow-universal-access-from-file-urls", FALSE},
    {"allow-top-navigation-to-data-urls", FALSE},
    {"allow-modal-dialogs", FALSE},
    {"javascript-can-open-windows-automatically", FALSE},
    {"javascript-can-access-clipboard", FALSE},
    {"enable-media", FALSE},
    {"enable-media-capabilities", FALSE},
    {"enable-media-stream", FALSE},
    {"enable-mediasource", FALSE},
    {"enable-encrypted-media", FALSE},
    {"enable-webaudio", FALSE},
    {"enable-webrtc", FALSE},
    {"enable-webgl", FALSE},
    {"enable-mock-capture-devices", FALSE},
    {"media-playback-requires-user-gesture", TRUE},
    {"enable-fullscreen", FALSE},
    {"enable-html5-database", FALSE},
    {"enable-html5-local-storage", FALSE},
    {"enable-page-cache", FALSE},
    {"enable-dns-prefetching", FALSE},
    {"enable-back-forward-navigation-gestures", FALSE},
    {"enable-write-console-messages-to-stdout", FALSE},
};

WebKitMemoryPressureSettings* NewMemorySettings(guint limitMB, double conservative, double strict,
                                                double kill, double poll) {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(settings, limitMB);
    webkit_memory_pressure_settings_set_conservative_threshold(settings, conservative);
    webkit_memory_pressure_settings_set_strict_threshold(settings, strict);
    webkit_memory_pressure_settings_set_kill_threshold(settings, kill);
    webkit_memory_pressure_settings_set_poll_interval(settings, poll);
    return settings;
}

// One page, sandboxed, nothing on disk, no GPU, the limits above, and
// every connection through the strip's network proxy.
WebKitWebContext* NewContext(const std::string& proxy) {
    // Only network processes started after this call get the settings.
    g_autoptr(WebKitMemoryPressureSettings) network =
        NewMemorySettings(EngineMemoryLimitMB, EngineConservativeThreshold, EngineStrictThreshold,
                          EngineKillThreshold, EnginePollSeconds);
    webkit_website_data_manager_set_memory_pressure_settings(network);

    g_autoptr(WebKitMemoryPressureSettings) web =
        NewMemorySettings(EngineMemoryLimitMB, EngineConservativeThreshold, EngineStrictThreshold,
                          EngineKillThreshold, EnginePollSeconds);
    g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new_ephemeral();
    g_autoptr(WebKitNetworkProxySettings) proxySettings =
        webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           proxySettings);
    auto* context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", web, nullptr));

    // Before any web process exists: the page runs only in the sandbox.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    RefuseDownloads(context);
    return context;
}

WebKitSettings* NewSettings() {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    for (const auto& [name, value] : BooleanSettings) g_object_set(settings, name, value, nullptr);
    g_autoptr(WebKitFeatureList) features = webkit_settings_get_all_features();
    for (const char* id : DisabledFeatures) {
        for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
            WebKitFeature* feature = webkit_feature_list_get(features, i);
            if (g_str_equal(webkit_feature_get_identifier(feature), id)) {
                webkit_settings_set_feature_enabled(settings, feature, FALSE);
                break;
            }
        }
    }
    return settings;
}

// The sandbox (bubblewrap) builds a user namespace of its own for the web
// process: a child tries whether this process may make one.
bool UserNamespacesWork(std::string& why) {
    const pid_t child = fork();
    if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : errno);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        why = std::string("cannot try the sandbox: ") + std::strerror(errno);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    why = std::string("the sandbox needs user namespaces: ") +
          std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : ECHILD);
    return false;
}

}  // namespace

bool SandboxCanStart(std::string& why) {
    if (!UserNamespacesWork(why)) return false;
    if (geteuid() == 0) why = "the sandbox would leave root its capabilities";
    return geteuid() != 0;
}

// The engine starts its web process in its sandbox: no new privileges, no
// capabilities, a file system (mount namespace) of its own.  Checked for each
// web process, against an engine that started one without: true or false
// when known, nothing while the process is still starting (its mount
// namespace cannot be read yet).
std::optional<bool> Confined(pid_t pid, const TStatus& status) {
    if (!status.NoNewPrivileges || !status.NoCapabilities) return false;
    const auto mounts = [](const std::string& path) {
        struct stat namespaceFile = {};
        return stat(path.c_str(), &namespaceFile) == 0 ? namespaceFile.st_ino : 0;
    };
    const ino_t own = mounts("/proc/self/ns/mnt"), its = mounts(ProcPath(pid, "ns/mnt"));
    if (!own || !its) return std::nullopt;
    return own != its;
}

void SetEngineEnvironment() {
    for (const auto& [name, value] : EngineEnvironment) setenv(name, value, 0);
    for (const auto& [name, value] : HardenedEnvironment) setenv(name, value, 1);
    // The engine's own way out of its sandbox stays closed.
    unsetenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
}

WebKitWebView* NewView(TStrip& strip, const std::string& proxy) {
    g_autoptr(WebKitWebContext) context = NewContext(proxy);
    g_autoptr(WebKitSettings) settings = NewSettings();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    gtk_widget_set_can_focus(GTK_WIDGET(view), FALSE);
    ConnectPagePolicy(view, strip);
    return view;
}

// In its sandbox the web process takes itself for a Flatpak application
// and asks the desktop portal for real-time threads through the session bus,
// which starts the portal; the page has no use for the bus at all.  The
// engine gives its processes a bus only if the address is in the
// environment when it starts them, from within the load.  This process
// keeps its own connection, which the engine also asks for the
// accessibility bus.  Other threads may read the environment meanwhile: the
// variable is renamed in place, and back, rather than removed and added.
// Called once.
void LoadPage(WebKitWebView* view, const char* address) {
    static std::string entry;  // the environment keeps a pointer to it
    const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    g_autoptr(GDBusConnection) connection =
        bus ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
    if (bus) {
        entry = std::string("DBUS_SESSION_BUS_ADDRESS=") + bus;
        putenv(entry.data());
        entry[0] = '_';
    }
    webkit_web_view_load_uri(view, address);
    if (bus) entry[0] = 'D';
}

}  // namespace marvolt::strip
