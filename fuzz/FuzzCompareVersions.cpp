// Two version texts (the server's offer and the running program's, cut at "\n--\n") compared as
// the downloader compares them: the answer must not depend on the order asked.
#include "downloader/Versions.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const std::vector<std::string> parts = Fuzz::Parts(data, size, 2);
    const QString a = QString::fromStdString(parts[0]);
    const QString b = QString::fromStdString(parts[1]);
    for (int count : {3, 1, 8}) {
        const int ab = CompareVersions(a, b, count, QLatin1Char('.'));
        const int ba = CompareVersions(b, a, count, QLatin1Char('.'));
        const int mirrored[] = {0, 2, 1, 3};
        if (ab < 0 || ab > 3 || ba != mirrored[ab])
            std::abort();
    }
    CompareVersions(a, QStringLiteral("4.1.0.0"), 3, QLatin1Char('.'));
    FormatDigitGroups(a, 3, QLatin1Char('.'));
    return 0;
}
