// The log filter file: load it, match a line through what was read, save it again.
#include "fuzz/FuzzSupport.h"
#include "log/LogFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString path = Fuzz::ScratchFile("logfltlist_1.xml", data, size);
    TLogFilterList filters;
    if (!LoadLogFilters(path, filters).Ok)
        return 0;
    MatchFilter(filters, true, QStringLiteral("12:00:00 [err] request thread failed"));
    SaveLogFilters(path, filters);
    return 0;
}
