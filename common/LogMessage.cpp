#include "common/LogMessage.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_sinkMutex;
std::shared_ptr<const TLogSink> g_sink;

} // namespace

void LogMessage(const QString& text, int level)
{
    std::shared_ptr<const TLogSink> sink;
    {
        std::lock_guard lock(g_sinkMutex);
        sink = g_sink;
    }
    // Called outside the lock: a sink may take locks of its own or log again.
    if (sink && *sink) {
        try {
            (*sink)(text, level);
        } catch (...) {
            // A log line must never throw into its caller.
        }
    }
}

void SetLogSink(TLogSink sink)
{
    auto next = sink ? std::make_shared<const TLogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(next);
}
