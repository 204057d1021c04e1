/*
 * Reads milliseconds from the steady clock, or from a source set in its place. The atomic flag
 * decides whether a reader needs the mutex at all, and the source is held by a shared pointer so
 * that a reader's copy outlives a replacement.
 */
#include "platform/TickCount.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace Platform {

namespace {
// As with the wall clock: the real clock's path takes no lock.
std::atomic<bool> g_replaced{false};
std::mutex g_mutex;
std::shared_ptr<const std::function<std::uint64_t()>> g_source;
} // namespace

std::uint64_t TickCountMs()
{
    std::shared_ptr<const std::function<std::uint64_t()>> source;
    if (g_replaced.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_mutex);
        source = g_source;
    }
    // Called after the lock is released, so the source may itself call SetTickSource.
    if (source)
        return (*source)();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<std::uint64_t()> source)
{
    auto next = source ? std::make_shared<const std::function<std::uint64_t()>>(std::move(source)) : nullptr;
    std::lock_guard lock(g_mutex);
    g_replaced.store(next != nullptr, std::memory_order_release);
    g_source = std::move(next);
}

} // namespace Platform
