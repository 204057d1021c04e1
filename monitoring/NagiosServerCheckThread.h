#pragma once
// Asks every active Nagios server, when its interval has passed, for its program status, its host
// list and each host's services, and keeps the result in the server's record; posts
// ST_NAGIOS_CHECKED after each pass and rests 10 s. The HTTP work runs on copies of the server
// parameters with the list unlocked; results are swapped in under the list's lock at the end of
// each server's check, so readers never see a half-built host list and never wait on a server.
// Owned by the console session's thread set; created suspended, Start() resumes it, Stop() ends
// and joins it.

#include "model/NagiosRecords.h"
#include "common/ThreadList.h"
#include "net/WorkerThread.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>

class IStatusSink;
class TNagiosHttpClient;

class TNagiosServerCheckThread {
public:
    static constexpr std::chrono::milliseconds kPassPause{10'000};

    // Both are borrowed and must outlive the thread.
    TNagiosServerCheckThread(TThreadList<TNagiosServerRef>& servers, IStatusSink* sink);
    ~TNagiosServerCheckThread();

    void Start() { m_worker.Start(); }
    void Stop() { m_worker.Stop(); }

    // One pass in the calling thread with a client of the pass's own (the thread's loop runs
    // this; tests call it directly).
    void RunPass();
    // One pass that asks the servers through client: RunPass() with the client given.
    void RunPass(TNagiosHttpClient& client);

private:
    struct Job {
        TNagiosServerRef Server; // identity only: fields are read from the copies below
        int32_t Idx = 0;
        QString Url;
        QString User;
        QString Password;
        int32_t Timeout = 3;
        QString Name;
    };
    struct Result {
        bool Aborted = false;
        std::optional<uint8_t> State;
        std::optional<QString> Version;
        TNagiosHostList Hosts;
    };

    std::vector<Job> TakeDueJobs();
    Result CheckServer(TNagiosHttpClient& client, const Job& job);
    void Commit(const Job& job, Result result);

    TThreadList<TNagiosServerRef>& m_servers;
    IStatusSink* m_sink;
    // Pass thread only: monotonic start of each server's last check, servers warned about http.
    std::unordered_map<int32_t, std::uint64_t> m_lastCheckTick;
    std::set<std::pair<int32_t, QString>> m_warnedPlainHttp;
    TWorkerThread m_worker;
};
