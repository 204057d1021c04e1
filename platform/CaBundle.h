#pragma once
// Which certificates the TLS clients trust: as OpenSSL's own tools do, a bundle named by
// SSL_CERT_FILE replaces the system's store (a site's own CA). Any thread.

#include <string>

// The file SSL_CERT_FILE names when it is a regular file; empty: the system's store.
std::string TrustedCaBundle();
