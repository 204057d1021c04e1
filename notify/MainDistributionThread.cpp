/*
 * Moves a batch off the front of the trap queue under its lock, frees it unlocked, then checks the
 * event list under that list's own lock to see whether QueueFull can be cleared. RunPass's answer
 * sends the worker into a pause or into the wait callback, whose condition mirrors that answer.
 */
#include "notify/MainDistributionThread.h"

#include "model/NetworkState.h"
#include "common/Settings.h"
#include "platform/StatusSink.h"

#include <algorithm>
#include <iterator>

TMainDistributionThread::TMainDistributionThread(TNetworkState& network, TStatusPost released)
    : m_network(network), m_released(released),
      m_worker([this] { return RunPass(); },
               [this](const std::stop_token& stop) {
                   m_network.TrapQueue.WaitUntil(stop, [this](const std::vector<TTrapEntry>& items) {
                       return !items.empty() || m_network.QueueFull.load();
                   });
               })
{
}

std::chrono::milliseconds TMainDistributionThread::RunPass()
{
    bool trapsLeft = false;
    std::vector<TTrapEntry> released;
    m_network.TrapQueue.withLock([&](std::vector<TTrapEntry>& items) {
        const auto count = std::min<std::size_t>(items.size(), kTrapsPerPass);
        // The entries are moved out so that what they hold is freed by the clear below, outside
        // the lock; 250 waiting entries leave in passes of 100, 100 and 50.
        released.assign(std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(count)));
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
        trapsLeft = !items.empty();
    });
    released.clear();

    const int limit = CurrentSettings()->General.MainDistrCnt / 2;
    m_network.AgentEventList.withLock([&](std::vector<TVeskAgentRef>& items) {
        if (m_network.QueueFull.load() && static_cast<long long>(items.size()) < limit) {
            m_network.QueueFull.store(false);
            m_released.Post(0);
        }
    });
    return trapsLeft || m_network.QueueFull.load() ? kPause : TWorkerThread::kUntilWork;
}
