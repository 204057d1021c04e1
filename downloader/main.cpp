// The update downloader.
#include "downloader/DownloaderStart.h"

int main(int argc, char** argv)
{
    return RunDownloader(argc, argv);
}
