// Which addresses the page may reach, by the address a name or spelling
// resolves to.
#include <gtest/gtest.h>

#include <string>

#include "AddressRules.h"

namespace marvolt::strip {
namespace {

// Each spelling goes through the resolver and the addresses it gives are then classified, so the
// rule is checked on the result and not on the text. 2130706433 is 127 * 2^24 + 1 and 0177 is
// octal for 127, so both must come out as loopback.
TEST(AddressRules, EverySpellingOfAnAddressIsOfTheKindItResolvesTo) {
    const struct {
        const char* Host;
        TReach Reach;
    } cases[] = {
        // This machine, however written.
        {"127.0.0.1", TReach::Loopback},
        {"127.0.0.2", TReach::Loopback},
        {"127.255.255.254", TReach::Loopback},
        {"127.1", TReach::Loopback},
        {"2130706433", TReach::Loopback},
        {"0x7f000001", TReach::Loopback},
        {"0177.0.0.1", TReach::Loopback},
        {"localhost", TReach::Loopback},
        {"0.0.0.0", TReach::Loopback},
        {"0", TReach::Loopback},
        {"0.1.2.3", TReach::Loopback},
        {"::1", TReach::Loopback},
        {"::", TReach::Loopback},
        {"::ffff:127.0.0.1", TReach::Loopback},
        {"::ffff:7f00:1", TReach::Loopback},
        {"0:0:0:0:0:ffff:7f00:0001", TReach::Loopback},
        {"::ffff:0.0.0.0", TReach::Loopback},
        {"::127.0.0.1", TReach::Loopback},
        {"64:ff9b::127.0.0.1", TReach::Loopback},
        {"2002:7f00:1::1", TReach::Loopback},
        // Private and shared networks.
        {"10.0.0.1", TReach::Private},
        {"10.255.255.255", TReach::Private},
        {"172.16.0.1", TReach::Private},
        {"172.31.255.255", TReach::Private},
        {"192.168.1.1", TReach::Private},
        {"0xc0a80101", TReach::Private},
        {"100.64.0.1", TReach::Private},
        {"100.127.255.255", TReach::Private},
        {"fc00::1", TReach::Private},
        {"fd12:3456:789a::1", TReach::Private},
        {"fec0::1", TReach::Private},
        {"::ffff:10.1.2.3", TReach::Private},
        {"::ffff:192.168.0.1", TReach::Private},
        {"64:ff9b:1::a00:1", TReach::Private},
        {"2002:c0a8:101::1", TReach::Private},
        // The link.
        {"169.254.169.254", TReach::LinkLocal},
        {"169.254.0.1", TReach::LinkLocal},
        {"fe80::1", TReach::LinkLocal},
        {"febf::1", TReach::LinkLocal},
        {"::ffff:169.254.1.1", TReach::LinkLocal},
        // The public network, the edges of the ranges above included.
        {"198.51.100.7", TReach::Public},
        {"8.8.8.8", TReach::Public},
        {"1.0.0.0", TReach::Public},
        {"9.255.255.255", TReach::Public},
        {"11.0.0.0", TReach::Public},
        {"126.255.255.255", TReach::Public},
        {"128.0.0.0", TReach::Public},
        {"172.15.255.255", TReach::Public},
        {"172.32.0.0", TReach::Public},
        {"192.167.255.255", TReach::Public},
        {"192.169.0.0", TReach::Public},
        {"100.63.255.255", TReach::Public},
        {"100.128.0.0", TReach::Public},
        {"169.253.255.255", TReach::Public},
        {"169.255.0.0", TReach::Public},
        {"223.255.255.255", TReach::Public},
        {"2001:db8::1", TReach::Public},
        {"2606:4700::1111", TReach::Public},
        {"::ffff:8.8.8.8", TReach::Public},
        {"64:ff9b::808:808", TReach::Public},
        {"fbff::1", TReach::Public},
        // Nowhere a page connects to.
        {"224.0.0.1", TReach::Never},
        {"239.255.255.250", TReach::Never},
        {"240.0.0.1", TReach::Never},
        {"255.255.255.255", TReach::Never},
        {"ff02::1", TReach::Never},
        {"::ffff:224.0.0.1", TReach::Never},
    };
    for (const auto& c : cases) {
        const auto addresses = Resolve(c.Host, 443);
        // With no address the loop below would check nothing and the row would pass. The assertion
        // ends the whole test, so the rows after a host that does not resolve are not tried.
        ASSERT_FALSE(addresses.empty()) << c.Host;
        for (const sockaddr_storage& address : addresses)
            EXPECT_EQ(ReachOf(address), c.Reach) << c.Host;
    }
}

TEST(AddressRules, APageReachesItsOwnKindOfAddressAndAnyMorePublic) {
    // The order carries the rule: it runs from the most public kind to the least, so what a page
    // may reach is a run from the start of this list. The 5 in the loop below is its length.
    constexpr TReach kinds[] = {TReach::Public, TReach::Private, TReach::LinkLocal,
                                TReach::Loopback, TReach::Never};
    const struct {
        TReach Page;
        // Private has 2, so it reaches Public and Private but not the three after them. Never has
        // 1, the same as Public, and no row has 5, so nothing reaches Never, not even a page of
        // that kind.
        int Reaches;  // how many of the kinds above, from the first
    } cases[] = {
        {TReach::Public, 1},   {TReach::Private, 2}, {TReach::LinkLocal, 3},
        {TReach::Loopback, 4}, {TReach::Never, 1},
    };
    for (const auto& c : cases)
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(MayReach(c.Page, kinds[kind]), kind < c.Reaches)
                << static_cast<int>(c.Page) << " to " << kind;
}

}  // namespace
}  // namespace marvolt::strip
