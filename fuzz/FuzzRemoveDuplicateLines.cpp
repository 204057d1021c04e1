// The duplicate-line removal that plugin outputs pass through.
#include "fuzz/FuzzSupport.h"
#include "monitoring/RemoveDuplicateLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    RemoveDuplicateLines(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
