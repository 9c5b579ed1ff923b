#include "StripAddress.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <glib.h>

#include "Translation.h"

namespace marvolt {

namespace {

// The ports that web engines refuse to any page (the "bad ports" every
// browser shares), so that a page cannot talk to mail, file or X servers.
// The engine "loads" such an address as an empty page, without a failure.
constexpr std::array<int, 82> RefusedPorts{
    1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,
    42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,
    111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,  389,  427,
    465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,  556,  563,
    587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659, 4045, 4190,
    5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
static_assert(std::is_sorted(RefusedPorts.begin(), RefusedPorts.end()));

// How much of a bad address an error message shows, in characters.
constexpr glong ShownLength = 80;

// The address as a message shows it: valid text, no control characters,
// and at most ShownLength characters, cut with an ellipsis.
std::string ShownAddress(const std::string& address) {
    g_autofree gchar* valid =
        g_utf8_make_valid(address.c_str(), static_cast<gssize>(address.size()));
    for (gchar* c = valid; *c; ++c)
        if (static_cast<unsigned char>(*c) < ' ' || *c == 0x7f) *c = '?';
    if (g_utf8_strlen(valid, -1) <= ShownLength) return valid;
    g_autofree gchar* start = g_utf8_substring(valid, 0, ShownLength - 1);
    return std::string(start) + "\u2026";
}

}  // namespace

std::string StripAddress() {
    const char* override = std::getenv("MARVOLT_STRIP_URL");
    return override ? override : MARVOLT_STRIP_URL_DEFAULT;
}

void CheckStripAddress(const std::string& address) {
    if (address.empty()) throw EStripAddressError(_("The web strip has no page address"));
    // The message shows the address, and the port where that is the problem.
    const auto fail = [&](const char* message, int port = 0) {
        g_autofree gchar* refusal = g_strdup_printf(message, ShownAddress(address).c_str(), port);
        throw EStripAddressError(refusal);
    };
    if (std::any_of(address.begin(), address.end(),
                    [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        fail(_("The web strip's page address \"%s\" contains a space or a control character"));
    g_autoptr(GUri) uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) fail(_("The web strip's page address \"%s\" is not a valid address"));
    const char* scheme = g_uri_get_scheme(uri);
    if (g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0)
        fail(_("The web strip's page address \"%s\" is not an http or https address"));
    const char* host = g_uri_get_host(uri);
    if (!host || !*host) fail(_("The web strip's page address \"%s\" names no host"));
    const int port = g_uri_get_port(uri);
    if (port == 0)
        fail(_("The web strip's page address \"%s\" names port 0, which no server listens on"));
    if (std::binary_search(RefusedPorts.begin(), RefusedPorts.end(), port))
        fail(_("The web strip's page address \"%s\" uses port %d, which web pages may not use"),
             port);
}

}  // namespace marvolt
