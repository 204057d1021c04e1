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

TWorkerFactory ConsoleWorkers(std::function<void(TVeskAgent*)> resetAgentState)
{
    TWorkerFactory factory;
    factory.Make[static_cast<int>(TWorker::NagiosServerCheck)] = [](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TNagiosServerCheckThread>>(NagiosServerList, TStatusPost(&sink, ST_NAGIOS_CHECKED));
    };
    factory.Make[static_cast<int>(TWorker::NagiosMonitoring)] = [reset = std::move(resetAgentState)](IStatusSink& sink) {
        auto agents = [] {
            return NagiosAgentList.withLock([](std::vector<TAgentEntryRef>& entries) {
                std::vector<TVeskAgentRef> result;
                for (const TAgentEntryRef& entry : entries)
                    if (entry && entry->Agent)
                        result.push_back(entry->Agent);
                return result;
            });
        };
        auto handOver = [reset](const TVeskAgentRef& agent) {
            if (reset)
                reset(agent.get());
        };
        return std::make_unique<TJoiningWorker<TNagiosMonitoringThread>>(agents, TStatusPost(&sink, ST_AGENT_CHANGED), handOver);
    };
    factory.Make[static_cast<int>(TWorker::MainDistribution)] = [](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TMainDistributionThread>>(TStatusPost(&sink, ST_QUEUE_RELEASE));
    };
    factory.Make[static_cast<int>(TWorker::NotifyMsg)] = [](IStatusSink&) {
        return std::make_unique<TJoiningWorker<TNotifyMsgThread>>();
    };
    factory.Make[static_cast<int>(TWorker::NotifySms)] = [](IStatusSink&) {
        return std::make_unique<TJoiningWorker<TNotifySmsThread>>();
    };
    return factory;
}

void AddMapSender(TWorkerFactory& factory, int instance, const TMapStateImages* images)
{
    factory.Make[static_cast<int>(TWorker::MapAction)] = [instance, images](IStatusSink& sink) {
        return std::make_unique<TJoiningWorker<TMapActionThread>>(
            &sink, instance, images, [] { return LogList().LogLevel(); },
            [] { return CurrentSettings()->General.IpcStatusAct; });
    };
}
