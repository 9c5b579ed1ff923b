// The frames a page's markup declares, as the strip's helper reads them
// from the page's bytes and compares them with the engine's requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameMarkup.h"

namespace marvolt::strip {
namespace {

// Relative addresses resolve against this one: "frame.html" lands in /dir/, "/a" at the root of
// the same host and port.
constexpr char Document[] = "http://127.0.0.1:8080/dir/marvolt.php";

TEST(FrameMarkup, FindsEachFrameTheMarkupDeclares) {
    using TFrames = std::vector<std::string>;
    const struct {
        const char* Name;
        // In the third case the white space around the address goes, "&amp;" becomes "&", "&#50;"
        // becomes "2", "&#x33;" becomes "3" and "#part" is dropped, which leaves /x?a=1&b=23.
        const char* Markup;
        // The whole list is compared, so order and duplicates count: "/a", declared twice, is
        // expected twice. An iframe or a frame without an address still counts, as about:blank; an
        // object or embed without one adds nothing.
        TFrames Frames;
    } cases[] = {
        {"relative",
         "<iframe src=\"frame.html\"></iframe>",
         {"http://127.0.0.1:8080/dir/frame.html"}},
        {"each element, case and quotes",
         "<IFRAME SRC='/a'></IFRAME><frameset><frame src=/b></frameset>"
         "<object data=\"c\"></object><embed src = \"d\"><iframe src=\"/a\"></iframe>",
         {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", "http://127.0.0.1:8080/dir/c",
          "http://127.0.0.1:8080/dir/d", "http://127.0.0.1:8080/a"}},
        {"references, white space, fragment",
         "<iframe src=\" /x?a=1&amp;b=&#50;&#x33;\n#part \">",
         {"http://127.0.0.1:8080/x?a=1&b=23"}},
        {"other host, default port, upper case",
         "<iframe src=\"HTTP://Example.COM:80/Path\">",
         {"http://example.com/Path"}},
        {"srcdoc before src", "<iframe srcdoc=\"<b>hi</b>\" src=\"/x\">", {"about:srcdoc"}},
        {"no address",
         "<iframe></iframe><frame src=\" \"><object></object><embed>",
         {"about:blank", "about:blank"}},
        {"base",
         "<base href=\"http://other.sk/base/\"><iframe src=\"f\">",
         {"http://other.sk/base/f"}},
        {"nothing declared",
         "<!-- <iframe src=/comment> --><script>'<iframe src=/script>'</script>"
         "<textarea><iframe src=/text></TEXTAREA><div data-src=/div src=/div>"
         "< iframe src=/spaced>",
         {}},
        {"text element left open", "<script><iframe src=/script>", {}},
        {"tag left open", "<iframe src=\"/open", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameAddresses(c.Markup, Document), c.Frames) << c.Name;
}

TEST(FrameMarkup, ComparesAddressesInOneForm) {
    // The fragment goes, while the escape %20 and the query stay as written.
    EXPECT_EQ(Comparable("http://127.0.0.1:8080/a%20b?q#f"), "http://127.0.0.1:8080/a%20b?q");
    // Scheme and host become lower case, and 443 is dropped as the default port of https.
    EXPECT_EQ(Comparable("HTTPS://Host.SK:443/"), "https://host.sk/");
    EXPECT_EQ(Comparable("about:blank"), "about:blank");
    // Without a base, text that is no full address gives the empty string; with Document as base,
    // "../up" climbs from /dir/ to the root.
    EXPECT_EQ(Comparable("no address"), "");
    EXPECT_EQ(Comparable("../up", Document), "http://127.0.0.1:8080/up");
}

}  // namespace
}  // namespace marvolt::strip
