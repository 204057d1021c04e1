// The data folder's "splash.ini": read the splash monitor, write it back into the file (which
// keeps the rest) and read it again.
#include "common/VeskDataDefs.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    SetSplashIniPath(Fuzz::ScratchFile("splash.ini", data, size));
    ReadSplashMonIdx();
    const int monitor = SplashMonIdx;
    if (WriteSplashMonIdx(monitor)) {
        ReadSplashMonIdx();
        if (SplashMonIdx != monitor)
            std::abort();
    }
    return 0;
}
