#include "notify/MainDistributionThread.h"

#include "model/NetworkState.h"
#include "common/Settings.h"
#include "platform/StatusSink.h"

#include <algorithm>
#include <iterator>

TMainDistributionThread::TMainDistributionThread(TStatusPost released)
    : m_released(released), m_worker([this] { return RunPass(); },
                             [](const std::stop_token& stop) {
                                 TrapQueue.WaitUntil(stop, [](const std::vector<TTrapEntry>& items) {
                                     return !items.empty() || QueueFull.load();
                                 });
                             })
{
}

std::chrono::milliseconds TMainDistributionThread::RunPass()
{
    bool trapsLeft = false;
    std::vector<TTrapEntry> released;
    TrapQueue.withLock([&](std::vector<TTrapEntry>& items) {
        const auto count = std::min<std::size_t>(items.size(), kTrapsPerPass);
        released.assign(std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(count)));
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
        trapsLeft = !items.empty();
    });
    released.clear();

    const int limit = CurrentSettings()->General.MainDistrCnt / 2;
    AgentEventList.withLock([&](std::vector<TVeskAgentRef>& items) {
        if (QueueFull.load() && static_cast<long long>(items.size()) < limit) {
            QueueFull.store(false);
            m_released.Post(0);
        }
    });
    return trapsLeft || QueueFull.load() ? kPause : TWorkerThread::kUntilWork;
}
