// The downloader's configuration as "-f" hands it over.
#include "downloader/DownloaderConfig.h"
#include "fuzz/FuzzSupport.h"

// Only a crash or a sanitizer report counts as a finding, since the parsed result is ignored. The
// text borrows the input bytes without copying.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TDownloaderConfig config;
    bool wellFormed = false;
    ReadDownloaderConfigText(text, config, wellFormed);
    return 0;
}
