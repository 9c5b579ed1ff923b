// The window under the Slovak locale (its ctest entry sets LOCPATH and
// LC_ALL): what a screen reader says is Slovak, from the language; the
// decimal comma comes from the locale's numbers; the strip's message and
// the messages about its address are Slovak; the calculator's own texts stay
// as they are in every language.

#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>

#include "LoopbackServer.h"
#include "NumberText.h"
#include "Translation.h"
#include "WindowFixture.h"

namespace marvolt::test {

namespace {

class SlovakWindow : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SpeakSlovak());
        WindowTest::SetUp();
    }
    void SpeakSlovak() {
        const std::string locale = std::setlocale(LC_MESSAGES, nullptr);
        ASSERT_EQ(locale, "sk_SK.UTF-8")
            << "run through ctest, or with LOCPATH=build/po/test-locales LC_ALL=sk_SK.UTF-8";
        UseTranslations();
        InitDecimalMark();  // the test program set the point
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

// The strip's quiet message, where no page comes (the test program's strip
// address is a closed port).
TEST_F(SlovakWindow, StripSaysInSlovakThatThePageIsUnavailable) {
    GtkWidget* message = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
        message = gtk_bin_get_child(GTK_BIN(Form->Strip().Box()));
        return GTK_IS_LABEL(message) && gtk_widget_get_mapped(message);
    }));
    ASSERT_TRUE(GTK_IS_LABEL(message));
    EXPECT_EQ(TextOf(GTK_LABEL(message)), "Stránka nie je dostupná");
}

// Each of the messages about a strip address the strip cannot load, in the
// error box at start.
struct TSlovakAddress {
    const char* Name;
    const char* Address;
    const char* Message;  // the error box's text
};

std::ostream& operator<<(std::ostream& out, const TSlovakAddress& bad) {
    return out << bad.Name;
}

class SlovakStripAddress : public SlovakWindow,
                           public ::testing::WithParamInterface<TSlovakAddress> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SpeakSlovak());
        setenv("MARVOLT_STRIP_URL", GetParam().Address, 1);
        OpenForm();
    }
    void TearDown() override {
        SlovakWindow::TearDown();
        setenv("MARVOLT_STRIP_URL", TLoopbackServer::ClosedUrl().c_str(), 1);
    }
};

TEST_P(SlovakStripAddress, ErrorBoxSaysWhatIsWrongInSlovak) {
    GtkMessageDialog* box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = ShownErrorBox()) != nullptr; }));
    EXPECT_EQ(StringProperty(box, "text"), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SlovakStripAddress,
    ::testing::Values(
        TSlovakAddress{"Empty", "", "Webový pruh nemá adresu stránky."},
        TSlovakAddress{"Space", "http://a b/",
                       "Adresa stránky webového pruhu „http://a b/“ "
                       "obsahuje medzeru alebo riadiaci znak."},
        TSlovakAddress{"NotAnAddress", "http://[/",
                       "Adresa stránky webového pruhu „http://[/“ nie je platná adresa."},
        TSlovakAddress{"NotHttp", "ftp://a/",
                       "Adresa stránky webového pruhu „ftp://a/“ nie je adresa http ani https."},
        TSlovakAddress{"NoHost", "http:///marvolt.php",
                       "Adresa stránky webového pruhu „http:///marvolt.php“ neuvádza žiadneho "
                       "hostiteľa."},
        TSlovakAddress{"PortZero", "http://a:0/",
                       "Adresa stránky webového pruhu „http://a:0/“ uvádza port 0, na ktorom "
                       "nepočúva žiadny server."},
        TSlovakAddress{"RefusedPort", "http://a:9/",
                       "Adresa stránky webového pruhu „http://a:9/“ používa port 9, ktorý "
                       "webové stránky nesmú používať."}),
    CaseName);

}  // namespace

}  // namespace marvolt::test
