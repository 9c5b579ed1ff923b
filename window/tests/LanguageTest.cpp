// The window under the Slovak locale (its ctest entry sets LOCPATH and
// LC_ALL): what a screen reader says is Slovak, from the language; the
// decimal comma comes from the locale's numbers; the calculator's own
// texts stay as they are in every language.

#include <clocale>
#include <string>

#include "NumberText.h"
#include "Translation.h"
#include "WindowFixture.h"

namespace marvolt::test {

namespace {

class SlovakWindow : public WindowTest {
protected:
    void SetUp() override {
        const std::string locale = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_EQ(locale, "sk_SK.UTF-8")
            << "run through ctest, or with LOCPATH=build/po/test-locales LC_ALL=sk_SK.UTF-8";
        UseTranslations();
        InitDecimalMark();  // the test program set the point
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        SetDecimalMark('.');
    }
};

std::string AccessibleName(GtkWidget* widget) {
    return atk_object_get_name(gtk_widget_get_accessible(widget));
}

TEST_F(SlovakWindow, ScreenReaderNamesAreSlovak) {
    EXPECT_EQ(AccessibleName(Form->FindComponent("echange")), "Zameniť meny");
    EXPECT_EQ(AccessibleName(Form->FindComponent("Image3")), "Vymazať");
    EXPECT_EQ(AccessibleName(Form->FindComponent("Image2")), "Zavrieť");
    EXPECT_EQ(AccessibleName(Form->MainDisplay().Box()), "Hlavný displej");
    EXPECT_EQ(AccessibleName(Form->SecondDisplay().Box()), "Druhý displej");
    // Every key named in words has its name translated; a digit is a digit.
    for (const TComponent& area : ClickAreas()) {
        const std::string name = AccessibleName(Form->FindComponent(area.Name));
        if (area.AccessibleName.size() == 1)
            EXPECT_EQ(name, area.AccessibleName) << area.Name;
        else
            EXPECT_NE(name, area.AccessibleName) << area.Name;
    }
}

// What a key says of the keyboard is Slovak too; the decimal mark is the
// locale's.
TEST_F(SlovakWindow, KeysTellTheirKeyboardKeyInSlovak) {
    const std::pair<const char*, const char*> cases[] = {
        {"cislo7", "kláves: 7"},
        {"Image4", "kláves: Backspace"},
        {"Image11", "kláves: Enter alebo ="},
        {"Image6", "kláves: ,"},
    };
    for (const auto& [area, description] : cases)
        EXPECT_STREQ(
            atk_object_get_description(gtk_widget_get_accessible(Form->FindComponent(area))),
            description)
            << area;
}

TEST_F(SlovakWindow, CalculatorsOwnTextsStayAsTheyAre) {
    EXPECT_EQ(TextOf(Form->MainCurrencyLabel()), "SKK");
    EXPECT_EQ(TextOf(Form->SecondCurrencyLabel()), "EURO");
    for (const char* area : {"cislo1", "Image6", "cislo5"}) ClickArea(area);
    ExpectMain("1,5");
    for (const char* area : {"Image7", "cislo0", "Image11"}) ClickArea(area);
    ExpectMain("Error");
    EXPECT_EQ(AccessibleName(Form->FindComponent("DisplayPanelCaption")), "Error");
}

}  // namespace

}  // namespace marvolt::test
