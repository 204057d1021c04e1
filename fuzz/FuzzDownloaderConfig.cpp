// The downloader's configuration file as "-f" names it (read, then deleted).
#include "downloader/DownloaderConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    TDownloaderConfig config;
    ReadDownloaderConfig(Fuzz::ScratchFile("1700.xml", data, size), config);
    return 0;
}
