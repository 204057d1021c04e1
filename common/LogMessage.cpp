#include "common/LogMessage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::mutex g_sinkMutex;
std::shared_ptr<const TLogSink> g_sink;
// Counts the replacements of the sink: a thread keeps its own copy of the sink and takes it again
// under the lock only when this has moved on, so a line costs no lock and no count of references
// (a connect of every agent logs tens of thousands of lines from the window thread).
std::atomic<std::uint64_t> g_sinkVersion{1};

} // namespace

void LogMessage(const QString& text, int level)
{
    thread_local std::shared_ptr<const TLogSink> sink;
    thread_local std::uint64_t version = 0;
    thread_local int depth = 0; // a sink that logs again calls in here while its line runs
    const TLogSink* call = sink.get();
    std::shared_ptr<const TLogSink> nested; // the new sink, for a line logged inside a sink
    if (const std::uint64_t now = g_sinkVersion.load(std::memory_order_acquire); now != version) {
        std::lock_guard lock(g_sinkMutex);
        // The thread's copy is not replaced under a sink that runs: that would free it.
        if (depth == 0) {
            sink = g_sink;
            version = g_sinkVersion.load(std::memory_order_relaxed);
            call = sink.get();
        } else {
            nested = g_sink;
            call = nested.get();
        }
    }
    // Called outside the lock: a sink may take locks of its own or log again. The copy stays
    // alive while it runs, also when another thread replaces the sink meanwhile.
    if (call && *call) {
        ++depth;
        try {
            (*call)(text, level);
        } catch (...) {
            // A log line must never throw into its caller.
        }
        --depth;
    }
}

void SetLogSink(TLogSink sink)
{
    auto next = sink ? std::make_shared<const TLogSink>(std::move(sink)) : nullptr;
    std::shared_ptr<const TLogSink> previous; // freed after the lock
    {
        std::lock_guard lock(g_sinkMutex);
        previous = std::exchange(g_sink, std::move(next));
        g_sinkVersion.fetch_add(1, std::memory_order_release);
    }
}
