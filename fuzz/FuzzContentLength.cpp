// The header lines of a download's answer, each through the length reader: a value is a length
// or nothing, never negative.
#include "downloader/HttpSendThread.h"
#include "fuzz/FuzzSupport.h"

#include <QList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& line : text.split('\n')) {
        const int64_t length = THttpSendThread::ParseContentLength(line + '\n');
        if (length < -1)
            std::abort();
    }
    return 0;
}
