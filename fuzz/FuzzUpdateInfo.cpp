// The update description a server sends: read it for the console's name, then compare the
// version it offers as the downloader does.
#include "downloader/UpdateInfo.h"
#include "downloader/Versions.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TUpdateInfo info;
    if (!ParseUpdateInfoText(text, QStringLiteral("brakovel-Orvanta"), info))
        return 0;
    CompareVersions(info.Version, QStringLiteral("4.1.0.0"), 3, QLatin1Char('.'));
    return 0;
}
