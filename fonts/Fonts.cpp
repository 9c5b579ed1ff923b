#include "Fonts.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

namespace marvolt::fonts {

namespace {

constexpr char FaceFolder[] = "/usr/share/fonts/truetype/liberation";

// The system's rules for rendering (hinting, antialiasing, the LCD filter)
// and the user's own configuration, as the system's configuration includes
// them, so that text looks exactly as it would through the system's.
constexpr char RuleFolder[] = "/etc/fonts/conf.d";

bool OwnConfigurationInUse = false;

bool IsRenderingRule(const std::string& name) {
    return (name.starts_with("10-") || name.starts_with("11-") || name == "50-user.conf") &&
           name.ends_with(".conf");
}

// The face's folder is read from the system's font caches, where the
// system keeps them.
std::string Configuration() {
    std::string xml = "<?xml version=\"1.0\"?><fontconfig><dir>";
    xml += FaceFolder;
    xml +=
        "</dir><cachedir>/var/cache/fontconfig</cachedir>"
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>";
    if (GDir* rules = g_dir_open(RuleFolder, 0, nullptr)) {
        while (const char* name = g_dir_read_name(rules))
            if (IsRenderingRule(name))
                xml += std::string("<include ignore_missing=\"yes\">") + RuleFolder + "/" + name +
                       "</include>";
        g_dir_close(rules);
    }
    return xml + "</fontconfig>";
}

bool HasFace(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        int weight = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(family)) == Family && weight == FC_WEIGHT_BOLD)
            return true;
    }
    return false;
}

// The system's configuration as FcInit would read it, in a font map of its
// own; none where the toolkit's cannot take it.
PangoFontMap* NewSystemFontMap() {
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    FcConfig* system = FcInitLoadConfigAndFonts();
    if (!PANGO_IS_FC_FONT_MAP(map) || !system) {
        if (system) FcConfigDestroy(system);
        g_clear_object(&map);
        return nullptr;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), system);
    FcConfigDestroy(system);  // the map holds it
    return map;
}

}  // namespace

// Made current before the toolkit's font map starts, the own configuration
// also spares the start-up the toolkit's reading of the system's one, which
// the first text laid out would otherwise wait for.
bool UseOwnConfiguration() {
    if (OwnConfigurationInUse) return true;
    if (g_getenv("FONTCONFIG_FILE") || g_getenv("FONTCONFIG_PATH")) return false;
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    const std::string xml = Configuration();
    OwnConfigurationInUse = FcConfigParseAndLoadFromMemory(
                                config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) &&
                            FcConfigBuildFonts(config) && HasFace(config) &&
                            FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the process holds it while it is current
    return OwnConfigurationInUse;
}

PangoFontMap* SystemFontMap() {
    if (!OwnConfigurationInUse) return pango_cairo_font_map_get_default();
    static PangoFontMap* const map = NewSystemFontMap();
    return map ? map : pango_cairo_font_map_get_default();
}

}  // namespace marvolt::fonts
