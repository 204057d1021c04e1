/*
 * Takes SSL_CERT_FILE only if stat, which follows links, finds a regular file there.
 */
#include "platform/CaBundle.h"

#include <sys/stat.h>

#include <cstdlib>

std::string TrustedCaBundle()
{
    const char* caFile = std::getenv("SSL_CERT_FILE");
    struct stat st {};
    if (caFile && *caFile && ::stat(caFile, &st) == 0 && S_ISREG(st.st_mode))
        return caFile;
    return {};
}
