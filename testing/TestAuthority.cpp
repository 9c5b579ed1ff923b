#include "TestAuthority.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace marvolt::test {

namespace {

// Made once with openssl: an EC P-256 authority and a server certificate
// for IP 127.0.0.1 and DNS localhost, signed by it.  Test material only.
constexpr char Authority[] = R"(-----BEGIN CERTIFICATE-----
MIIBdTCCARugAwIBAgIBATAKBggqhkjOPQQDAjAhMR8wHQYDVQQDDBZNYXJ2b2x0
IHRlc3QgYXV0aG9yaXR5MCAXDTAwMDEwMTAwMDAwMFoYDzIwOTkxMjMxMDAwMDAw
WjAhMR8wHQYDVQQDDBZNYXJ2b2x0IHRlc3QgYXV0aG9yaXR5MFkwEwYHKoZIzj0C
AQYIKoZIzj0DAQcDQgAEH2P4syzXT/PaTGada0k2/SHFxbMQLlSB+rT5grDWf0js
XpkBAA+deNlBkM2yOco408pnXsgjbrJZPaAXHNEe4aNCMEAwDwYDVR0TAQH/BAUw
AwEB/zAOBgNVHQ8BAf8EBAMCAQYwHQYDVR0OBBYEFFtfh4bOAFtwhkRG2AFNJTgG
dBjqMAoGCCqGSM49BAMCA0gAMEUCIQDTGLTQ9FQHhzMZXMeacp1U2UpDQMUqU7Lw
s8478fabbQIgcdG9HP7l95ScIpjPgi87tkaKqE/vzqLDEkQXTCg4mL4=
-----END CERTIFICATE-----
)";

constexpr char ServerCertificateAndKey[] = R"(-----BEGIN CERTIFICATE-----
MIIBpTCCAUqgAwIBAgIBAjAKBggqhkjOPQQDAjAhMR8wHQYDVQQDDBZNYXJ2b2x0
IHRlc3QgYXV0aG9yaXR5MCAXDTAwMDEwMTAwMDAwMFoYDzIwOTkxMjMxMDAwMDAw
WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC
AATAFBZFrAQlqHjDrFyxkRTptAiaLxuKpz65mx0YPNz2t8Ghe0XpzOom7lwigc4p
SoFoVtlU7A35W2olA2k+h0hbo34wfDAaBgNVHREEEzARhwR/AAABgglsb2NhbGhv
c3QwCQYDVR0TBAIwADATBgNVHSUEDDAKBggrBgEFBQcDATAdBgNVHQ4EFgQUEryR
cLUGoz4l3oCmHKyjKMgRUC0wHwYDVR0jBBgwFoAUW1+Hhs4AW3CGREbYAU0lOAZ0
GOowCgYIKoZIzj0EAwIDSQAwRgIhAP2uxmB3idkkISzqQf05iT8TYgE+QW0CVM6d
di8LcEoiAiEA66B926GQgTH3XgS3k8470L80RTOoRYTuOvjOlG4pftU=
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgfWo8x2CUITFxBWR5
ES9t6CWAXO6TMGKCkS5cI9UaYPyhRANCAATAFBZFrAQlqHjDrFyxkRTptAiaLxuK
pz65mx0YPNz2t8Ghe0XpzOom7lwigc4pSoFoVtlU7A35W2olA2k+h0hb
-----END PRIVATE KEY-----
)";

// Where the system's TLS libraries (GnuTLS, through glib-networking, for
// the web engine) read the authorities they trust.
constexpr char SystemAuthorities[] = "/etc/ssl/certs/ca-certificates.crt";

bool Trusted = false;

}  // namespace

bool TrustTestAuthority() {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    std::stringstream system;
    system << std::ifstream(SystemAuthorities).rdbuf();
    char path[] = "/tmp/marvolt-authorities-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return false;
    close(file);
    std::ofstream(path) << system.str() << "\n" << Authority;
    // The mount holds the file; its name can go at once.
    Trusted = mount(path, SystemAuthorities, nullptr, MS_BIND, nullptr) == 0;
    std::filesystem::remove(path);
    return Trusted;
}

bool TestAuthorityTrusted() {
    return Trusted;
}

const char* TestServerCertificate() {
    return ServerCertificateAndKey;
}

}  // namespace marvolt::test
