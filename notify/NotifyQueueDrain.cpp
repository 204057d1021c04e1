#include "notify/NotifyQueueDrain.h"

#include <iterator>

std::vector<TNotifyEntry> TakeAllEntries(TThreadList<TNotifyEntry>& queue)
{
    std::vector<TNotifyEntry> taken;
    queue.withLock([&](std::vector<TNotifyEntry>& items) { taken.swap(items); });
    return taken;
}

void PutBackEntries(TThreadList<TNotifyEntry>& queue, std::vector<TNotifyEntry>& entries, std::size_t from)
{
    if (from >= entries.size())
        return;
    queue.withLock([&](std::vector<TNotifyEntry>& items) {
        items.insert(items.begin(), std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(from)),
                     std::make_move_iterator(entries.end()));
    });
    entries.resize(from);
}
