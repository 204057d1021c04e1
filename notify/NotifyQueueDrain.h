#pragma once
// The part the mail and SMS threads share: the queue is emptied in one step under its lock and
// the entries are sent with the lock released, so a producer never waits on the network; entries
// left unsent go back to the front of the queue, ahead of anything queued meanwhile.

#include "model/NotifyEntry.h"
#include "common/ThreadList.h"

#include <functional>
#include <stop_token>
#include <vector>

// Every entry of the queue, oldest first; the queue is left empty.
std::vector<TNotifyEntry> TakeAllEntries(TThreadList<TNotifyEntry>& queue);

// Puts entries [from, end) back at the front of the queue in their order.
void PutBackEntries(TThreadList<TNotifyEntry>& queue, std::vector<TNotifyEntry>& entries, std::size_t from);

// One drain: takes every entry and hands each that names an agent to send, in order. When stop
// is requested the entries not yet handed go back; when send answers false, those after its
// entry do (its own entry is not tried again).
void DrainQueue(TThreadList<TNotifyEntry>& queue, const std::stop_token& stop,
                const std::function<bool(const TNotifyEntry&)>& send);
