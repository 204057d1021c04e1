// The update downloader.
#include "downloader/DownloaderStart.h"
#include "platform/CoreDumps.h"

int main(int argc, char** argv)
{
    // Before anything holds a password in memory. ORVANTA_ALLOW_CORE=1 keeps core files for
    // debugging.
    Platform::ForbidCoreDumps();
    return RunDownloader(argc, argv);
}
