#pragma once
// Helpers of the model tests: a log sink that records lines, a settable monotonic clock, and a
// network of the test's own with servers placed into its list. Each restores the global it
// replaced when it ends.

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "model/VeskAgent.h"
#include "platform/TickCount.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>

class TLogRecorder {
public:
    TLogRecorder()
    {
        SetLogSink([this](const QString& text, int level) {
            std::lock_guard lock(m_mutex);
            m_lines << QString::number(level) + " " + text;
        });
    }
    ~TLogRecorder() { SetLogSink({}); }
    QStringList Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int Count(const QString& part) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const QString& line : m_lines)
            n += line.contains(part) ? 1 : 0;
        return n;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

class TFakeTicks {
public:
    TFakeTicks() { Platform::SetTickSource([this] { return m_ms.load(); }); }
    ~TFakeTicks() { Platform::SetTickSource({}); }
    void AdvanceMs(std::uint64_t ms) { m_ms += ms; }
    std::uint64_t Now() const { return m_ms.load(); }

private:
    std::atomic<std::uint64_t> m_ms{1'000'000};
};

// A network of the test's own, for its Nagios servers.
class TServerListScope {
public:
    TNetworkState Network;
    TNagiosServerList& Servers = Network.NagiosServerList;

    TNagiosServerRef Add(const QString& url, uint8_t state, std::initializer_list<TNagiosHost> hosts = {})
    {
        TNagiosServerRef server = NewNagiosServer(Network.NextServerId);
        server->Url = url;
        server->State = state;
        server->Hosts.assign(hosts.begin(), hosts.end());
        Servers.Add(server);
        return server;
    }
    // The agent looks its server up in this network's list.
    void Bind(TVeskAgent& agent) { agent.SetNagiosServers(&Servers); }
};
