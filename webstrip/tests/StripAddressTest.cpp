// The strip's page address: the built-in one or the environment's, and the
// addresses the strip refuses, each with a message that says why.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "StripAddress.h"

namespace marvolt {
namespace {

constexpr char PagePath[] = "/marvolt.php";

TEST(StripAddress, EnvironmentReplacesTheBuiltInAddress) {
    // A value from the shell that runs the tests would otherwise hide the built-in address.
    unsetenv("MARVOLT_STRIP_URL");
    const std::string builtIn = StripAddress();
    // Only the scheme and the path's end are checked, so the host can change without a change
    // here.
    EXPECT_TRUE(builtIn.starts_with("https://") && builtIn.ends_with(PagePath)) << builtIn;
    EXPECT_NO_THROW(CheckStripAddress(builtIn));

    setenv("MARVOLT_STRIP_URL", "http://127.0.0.1:8080/test/marvolt.php", 1);
    EXPECT_EQ(StripAddress(), "http://127.0.0.1:8080/test/marvolt.php");
    // Reached even when a check above fails, since EXPECT does not leave the test; the variable
    // does not leak into later tests in this process.
    unsetenv("MARVOLT_STRIP_URL");
}

// Turns a refusal into its message and acceptance into the empty string. Only EStripAddressError
// is caught, so an exception of another type fails the test that called this.
std::string Refusal(const std::string& address) {
    try {
        CheckStripAddress(address);
    } catch (const EStripAddressError& error) {
        return error.what();
    }
    return "";
}

TEST(StripAddress, TakesAnHttpAddressWithAHostOnAPortPagesMayUse) {
    // Several cases sit on both sides of a limit: port 6001 is taken and 6000 refused, 65535 is
    // the highest port there is, and 0 has a message of its own. Upper case in scheme and host is
    // no reason to refuse.
    const struct {
        const char* Address;
        const char* Problem;  // in the message; nullptr for an address taken
    } cases[] = {
        {"https://www.example.sk/marvolt.php", nullptr},
        {"http://127.0.0.1:8080/marvolt.php", nullptr},
        {"HTTP://EXAMPLE.SK/", nullptr},
        {"http://example.sk:6001/", nullptr},
        {"https://example.sk:443/", nullptr},
        {"http://example.sk:65535/", nullptr},
        {"marvolt.php", "is not a valid address"},
        {"www.example.sk/marvolt.php", "is not a valid address"},
        {"ftp://example.sk/marvolt.php", "is not an http or https address"},
        {"file:///etc/passwd", "is not an http or https address"},
        {"javascript:alert(1)", "is not an http or https address"},
        {"http://", "names no host"},
        {"https:///marvolt.php", "names no host"},
        {"http://exa mple.sk/", "contains a space or a control character"},
        {"http://127.0.0.1:0/marvolt.php", "names port 0"},
        {"http://127.0.0.1:9/marvolt.php", "uses port 9, which web pages may not use"},
        {"http://example.sk:1/", "uses port 1"},
        {"https://example.sk:6000/marvolt.php", "uses port 6000"},
        {"http://example.sk:10080/", "uses port 10080"},
    };
    for (const auto& c : cases) {
        const std::string message = Refusal(c.Address);
        if (!c.Problem) {
            EXPECT_EQ(message, "") << c.Address;
            // Problem is null here and must not reach the search below, which needs a string.
            continue;
        }
        // The message quotes the address unchanged. This holds for these cases because each is
        // shorter than the 80 characters a message shows.
        EXPECT_NE(message.find('"' + std::string(c.Address) + '"'), std::string::npos) << message;
        EXPECT_NE(message.find(c.Problem), std::string::npos) << message;
    }
}

TEST(StripAddress, EmptyAddressIsRefusedInPlainWords) {
    EXPECT_EQ(Refusal(""), "The web strip has no page address");
}

// A long or garbled address shows in the message as at most 80 valid
// characters, cut with an ellipsis, so that the error box stays readable.
TEST(StripAddress, MessageShowsAtMost80CharactersOfTheAddress) {
    // This is 7 + 100000 + 6 = 100013 characters, and the forbidden port stands at the very end,
    // far beyond the cut: the reason must come from the whole address, not from the part shown.
    const std::string longAddress = "http://" + std::string(100000, 'x') + ".sk:9/";
    const std::string message = Refusal(longAddress);
    ASSERT_FALSE(message.empty());
    // The shown address lies between the first and the last quotation mark, so the message's own
    // words must contain none.
    const auto open = message.find('"'), close = message.rfind('"');
    const std::string shown = message.substr(open + 1, close - open - 1);
    // Counts characters, not bytes: 79 from the address and the ellipsis, which takes three bytes
    // in UTF-8, so 82 bytes in all.
    EXPECT_EQ(g_utf8_strlen(shown.c_str(), -1), 80) << shown;
    EXPECT_TRUE(shown.starts_with("http://xxx")) << shown;
    EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
    EXPECT_NE(message.find("uses port 9"), std::string::npos) << message;
    EXPECT_LT(message.size(), 200u);

    // The bytes ff and fe never occur in UTF-8, and the line feed would break the message into two
    // lines. The text shown must have neither, whatever reason the message gives.
    const std::string garbled = Refusal("http://ex\xff\xfe\nample.sk/");
    EXPECT_TRUE(g_utf8_validate(garbled.c_str(), -1, nullptr)) << garbled;
    EXPECT_EQ(garbled.find('\n'), std::string::npos) << garbled;
}

}  // namespace
}  // namespace marvolt
