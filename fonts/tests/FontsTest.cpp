/*
 * Checks which font files are found through the process's own configuration and through the system
 * font map. Making the own configuration current lasts for the whole process, so the first two
 * tests can run in either order. The last test needs a process where that has not happened yet,
 * and so runs as a death test in a child.
 */
#include "Fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <string>

namespace marvolt::fonts {

namespace {

// The file a configuration draws a font name with.
std::string MatchedFile(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    // FcFontMatch expects both substitutions to have been made, the configuration's rules first
    // and the defaults after them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    // The file name belongs to the match, so it is copied before the pattern is destroyed. Without
    // a match the path stays empty.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

}  // namespace

TEST(Fonts, TheOwnConfigurationHoldsTheDisplaysFaceAndNoOther) {
    ASSERT_TRUE(UseOwnConfiguration());
    FcConfig* current = FcConfigGetCurrent();
    EXPECT_EQ(MatchedFile(current, "Liberation Sans:bold"),
              "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf");
    const FcFontSet* fonts = FcConfigGetFonts(current, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        // With start 0, rfind tries only the beginning, so 0 means the path starts with the
        // folder.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(file))
                      .rfind("/usr/share/fonts/truetype/liberation/", 0),
                  0u)
            << file;
    }
}

// Text in the desktop's own font finds what the system's configuration
// gives, read as the toolkit would read it.
TEST(Fonts, TheSystemFontMapMatchesAsTheSystemsConfiguration) {
    ASSERT_TRUE(UseOwnConfiguration());
    PangoFontMap* map = SystemFontMap();
    ASSERT_TRUE(PANGO_IS_FC_FONT_MAP(map));
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
    ASSERT_NE(config, FcConfigGetCurrent());
    FcConfig* system = FcInitLoadConfigAndFonts();
    for (const char* name : {"Sans", "Sans:bold", "Serif", "Monospace", "Liberation Sans:bold"})
        EXPECT_EQ(MatchedFile(config, name), MatchedFile(system, name)) << name;
    // Only this second reading is the test's to destroy; the other configuration is held by the
    // map.
    FcConfigDestroy(system);
    EXPECT_EQ(SystemFontMap(), map) << "the system's configuration is read once";
}

// A configuration the user names serves all text, the displays' too.
TEST(FontsDeathTest, AConfigurationTheUserNamesKeepsTheSystems) {
    // This style runs the test binary afresh for the child, so the flag in Fonts.cpp starts false
    // there, and the variable set below never reaches the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
            const bool own = UseOwnConfiguration();
            std::exit(!own && SystemFontMap() == pango_cairo_font_map_get_default() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace marvolt::fonts
