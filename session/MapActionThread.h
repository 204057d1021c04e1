#pragma once
// The map sender: a worker thread that connects to the map application's message server through
// the IPC library's client entry points and sends every agent marked for the map its geodata
// message at the agent's own interval, at most 21 a pass. It reports the link to the window thread
// through UM_STATUS 807-809. Owned by the console session's thread set; it reads the agent list
// under its lock only to copy what is due and sends after unlocking.

#include "model/NetworkState.h"
#include "net/WorkerThread.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>

class IStatusSink;
class TMapStateImages;

// What one geodata message says of an agent.
struct TMapAgent {
    int32_t Index = 0;
    float Latitude = 1000.0f;
    float Longitude = 1000.0f;
    QString Name;
    int32_t StateImage = 0;
};

class TMapActionThread {
public:
    // agents: the network's agent list, which the sends are taken from (borrowed); logLevel: the
    // log window's level setting; active: [General] IpcStatusAct.
    TMapActionThread(IStatusSink* sink, TThreadList<TAgentEntryRef>& agents, int instance, const TMapStateImages* images,
        std::function<int()> logLevel, std::function<bool()> active);
    ~TMapActionThread();
    TMapActionThread(const TMapActionThread&) = delete;
    TMapActionThread& operator=(const TMapActionThread&) = delete;

    void Start() { m_thread.Start(); }
    void Stop() { m_thread.Stop(); }

    // One pass of the loop; returns the wait before the next (10 ms connected, 5 s otherwise).
    std::chrono::milliseconds Pass();

    bool ConnectMapIpc();
    void DisconnectMapIpc();
    bool Connected() const { return m_connected; }

    // "orvanta_" + instance number: the map application's server for this console.
    static QString GetMapIpcName(int instance);
    static QString BuildGeoDataXml(const TMapAgent& agent, int instance, const QDateTime& now);
    // The text the link carries: the message's UTF-8 bytes as upper-case hexadecimal digits.
    static QByteArray Payload(const QString& message);
    static constexpr int MaxSendsPerPass = 21;

private:
    void SendDue();

    IStatusSink* m_sink;
    TThreadList<TAgentEntryRef>& m_agents;
    int m_instance;
    const TMapStateImages* m_images;
    std::function<int()> m_logLevel;
    std::function<bool()> m_active;
    void* m_client = nullptr;
    bool m_connected = false;
    // Last delivery per agent index on the monotonic clock; kept here rather than in the agent's
    // record, which the window thread rewrites when the agent is edited.
    std::unordered_map<int32_t, uint64_t> m_lastSend;
    size_t m_nextStart = 0; // where the next pass's walk begins, so late agents get their turn
    TWorkerThread m_thread;
};
