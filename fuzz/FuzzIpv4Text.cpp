// Dotted IPv4 texts as the agent list and the dialogs hand them over.
#include "common/CommonDefs.h"
#include "common/GenRout.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto value = IpStrToInt(text))
        IntToIpStr(*value);
    IsEqualIpAddr(text, QStringLiteral("10.0.0.1"));
    const qsizetype half = text.size() / 2;
    IsEqualIpAddr(text.left(half), text.mid(half));
    return 0;
}
