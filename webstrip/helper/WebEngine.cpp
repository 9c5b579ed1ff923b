// The web engine as the strip uses it: one page, nothing on disk, no GPU,
// none of the features a page could reach the user's files, devices or
// media framework with, and limits on its memory.
#include "WebEngine.h"

#include <cstdlib>

#include "PagePolicy.h"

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

// One page, nothing on disk, no GPU, the limits above.
WebKitWebContext* NewContext() {
    // Only network processes started after this call get the settings.
    WebKitMemoryPressureSettings* network =
        NewMemorySettings(EngineMemoryLimitMB, EngineConservativeThreshold, EngineStrictThreshold,
                          EngineKillThreshold, EnginePollSeconds);
    webkit_website_data_manager_set_memory_pressure_settings(network);
    webkit_memory_pressure_settings_free(network);

    WebKitMemoryPressureSettings* web =
        NewMemorySettings(EngineMemoryLimitMB, EngineConservativeThreshold, EngineStrictThreshold,
                          EngineKillThreshold, EnginePollSeconds);
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    auto* context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", web, nullptr));
    g_object_unref(data);
    webkit_memory_pressure_settings_free(web);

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
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (const char* id : DisabledFeatures) {
        for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
            WebKitFeature* feature = webkit_feature_list_get(features, i);
            if (g_str_equal(webkit_feature_get_identifier(feature), id)) {
                webkit_settings_set_feature_enabled(settings, feature, FALSE);
                break;
            }
        }
    }
    webkit_feature_list_unref(features);
    return settings;
}

}  // namespace

void SetEngineEnvironment() {
    for (const auto& [name, value] : EngineEnvironment) setenv(name, value, 0);
}

WebKitWebView* NewView(TStrip& strip) {
    WebKitWebContext* context = NewContext();
    WebKitSettings* settings = NewSettings();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(settings);
    g_object_unref(context);
    gtk_widget_set_can_focus(GTK_WIDGET(view), FALSE);
    ConnectPagePolicy(view, strip);
    return view;
}

}  // namespace marvolt::strip
