// A line sent to the console's close endpoint: parsed as "<message> <token>"; a line that parses
// must read back the same once written again.
#include "platform/ConsoleEndpoint.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int message = 0;
    QByteArray token;
    if (!Platform::ParseEndpointMessage(line, &message, &token))
        return 0;
    if (token.isEmpty())
        std::abort();
    int again = 0;
    QByteArray tokenAgain;
    if (!Platform::ParseEndpointMessage(Platform::FormatEndpointMessage(message, token), &again, &tokenAgain) ||
        again != message || tokenAgain != token)
        std::abort();
    return 0;
}
