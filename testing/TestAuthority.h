// A certificate authority of the tests' own, and a certificate it signed
// for the loopback server (127.0.0.1 and localhost, valid 2000 to 2099), so
// that a test can serve its pages over https and the strip checks them as
// it would a public server's.
#pragma once

#include <string>

namespace marvolt::test {

// Makes this process, and every program it starts, trust the tests'
// authority besides the system's: in a mount namespace of the process's
// own, the system's list of authorities is replaced by one with the tests'
// authority added.  Call it first thing in main, before any thread starts.
// False, and nothing changed, where the process may not make a mount
// namespace (it needs root).
bool TrustTestAuthority();
// Whether TrustTestAuthority() has succeeded.
bool TestAuthorityTrusted();

// The loopback server's certificate followed by its key, PEM.
const char* TestServerCertificate();

}  // namespace marvolt::test
