/*
 * Fills a table of maker functions, indexed by worker number, and starts nothing itself. A maker
 * builds its thread object, wrapped in TJoiningWorker, when it is called with the status sink. The
 * makers hold the network by reference, so they must not be called after it is gone. The map
 * sender's slot is filled by a separate call, since it also needs the instance number and the
 * state images.
 */
#include "session/ConsoleWorkers.h"

#include "model/NetworkState.h"
#include "common/Settings.h"
#include "model/AgentEntries.h"
#include "session/MapActionThread.h"
#include "log/LogQueue.h"
#include "monitoring/NagiosMonitoringThread.h"
#include "monitoring/NagiosServerCheckThread.h"
#include "notify/MainDistributionThread.h"
#include "notify/NotifyMsgThread.h"
#include "notify/NotifySmsThread.h"
#include "session/StatusMessages.h"

TWorkerFactory ConsoleWorkers(TNetworkState& network, std::function<void(TVeskAgent*)> resetAgentState)
{
    TWorkerFactory factory;
    factory.Make[static_cast<int>(TWorker::NagiosServerCheck)] = [&network](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TNagiosServerCheckThread>>(network.NagiosServerList,
                                                                          TStatusPost(&sink, ST_NAGIOS_CHECKED));
    };
    factory.Make[static_cast<int>(TWorker::NagiosMonitoring)] = [&network, reset = std::move(resetAgentState)](IStatusSink& sink) {
        // Copies the agent references under the list's lock and returns the copy, so the caller
        // walks its own vector with the lock released. Empty entries and entries without an agent
        // are left out.
        auto agents = [&network] {
            return network.NagiosAgentList.withLock([](std::vector<TAgentEntryRef>& entries) {
                std::vector<TVeskAgentRef> result;
                for (const TAgentEntryRef& entry : entries)
                    if (entry && entry->Agent)
                        result.push_back(entry->Agent);
                return result;
            });
        };
        // Calling an empty std::function throws, so a missing reset is skipped here.
        auto handOver = [reset](const TVeskAgentRef& agent) {
            if (reset)
                reset(agent.get());
        };
        return std::make_unique<TJoiningWorker<TNagiosMonitoringThread>>(network.NagiosServerList, agents,
                                                                         TStatusPost(&sink, ST_AGENT_CHANGED), handOver);
    };
    factory.Make[static_cast<int>(TWorker::MainDistribution)] = [&network](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TMainDistributionThread>>(network, TStatusPost(&sink, ST_QUEUE_RELEASE));
    };
    factory.Make[static_cast<int>(TWorker::NotifyMsg)] = [&network](IStatusSink&) {
        return std::make_unique<TJoiningWorker<TNotifyMsgThread>>(network.MailQueue);
    };
    factory.Make[static_cast<int>(TWorker::NotifySms)] = [&network](IStatusSink&) {
        return std::make_unique<TJoiningWorker<TNotifySmsThread>>(network.SmsQueue);
    };
    return factory;
}

void AddMapSender(TWorkerFactory& factory, TNetworkState& network, int instance, const TMapStateImages* images)
{
    // Log level and active switch are passed as functions, not values: a changed setting then
    // reaches the running thread at its next call.
    factory.Make[static_cast<int>(TWorker::MapAction)] = [&network, instance, images](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TMapActionThread>>(
            &sink, network.AgentList, instance, images, [] { return LogList().LogLevel(); },
            [] { return CurrentSettings()->General.IpcStatusAct; });
    };
}
