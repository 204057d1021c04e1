#include "platform/TickCount.h"

#include <chrono>
#include <mutex>

namespace Platform {

namespace {
std::mutex g_mutex;
std::function<std::uint64_t()> g_source;
} // namespace

std::uint64_t TickCountMs()
{
    std::function<std::uint64_t()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    if (source)
        return source();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<std::uint64_t()> source)
{
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
}

} // namespace Platform
