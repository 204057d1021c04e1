/*
 * Empties the queue into a local vector, then works through it unlocked, returning the unsent tail
 * to the front.
 */
#include "notify/NotifyQueueDrain.h"

#include <iterator>

std::vector<TNotifyEntry> TakeAllEntries(TThreadList<TNotifyEntry>& queue)
{
    std::vector<TNotifyEntry> taken;
    // Swapping with an empty vector keeps the lock time short however many entries wait.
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
    // Drops the moved-from tail, so entries holds only what was not put back.
    entries.resize(from);
}

void DrainQueue(TThreadList<TNotifyEntry>& queue, const std::stop_token& stop,
                const std::function<bool(const TNotifyEntry&)>& send)
{
    std::vector<TNotifyEntry> entries = TakeAllEntries(queue);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (stop.stop_requested()) {
            PutBackEntries(queue, entries, i); // the shutdown releases them
            return;
        }
        if (entries[i].Agent && !send(entries[i])) {
            // The refused entry is left out: if send fails at index 1 of five, entries 2, 3 and 4
            // go back.
            PutBackEntries(queue, entries, i + 1);
            return;
        }
    }
}
