#include "StripAddress.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <glib.h>

namespace marvolt {

std::string StripAddress() {
    const char* override = std::getenv("MARVOLT_STRIP_URL");
    return override ? override : MARVOLT_STRIP_URL_DEFAULT;
}

void CheckStripAddress(const std::string& address) {
    const auto fail = [&](const std::string& problem) {
        throw EStripAddressError("The web strip's page address \"" + address + "\" " + problem);
    };
    if (std::any_of(address.begin(), address.end(),
                    [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        fail("contains a space or a control character");
    GError* error = nullptr;
    const std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
        g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, &error), &g_uri_unref);
    if (!uri) {
        const std::string reason = error->message;
        g_error_free(error);
        fail("is not a valid URL: " + reason);
    }
    const char* scheme = g_uri_get_scheme(uri.get());
    if (g_ascii_strcasecmp(scheme, "http") != 0 && g_ascii_strcasecmp(scheme, "https") != 0)
        fail("is not an http or https address");
    const char* host = g_uri_get_host(uri.get());
    if (!host || !*host) fail("names no host");
}

}  // namespace marvolt
