#pragma once
// The network's list of Nagios servers with the console's lookups in it, callable from any thread.
// The server check thread writes a server's run-time fields (State, LastCheck, Hosts, Version)
// only while it holds the list's lock, so every lookup here that reads them does so under the lock
// and hands out copies; a caller that holds a TNagiosServerRef reads those fields only inside the
// list's withLock(). Lock order: a caller may hold NagiosAgentList, the template queue or
// ChangedAgentList, never an agent's Nagios lock (TVeskAgent::LockNagios).

#include "common/ThreadList.h"
#include "model/NagiosRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class TVeskAgent;

// What an agent's status needs of its server, taken in one step under the lock.
struct TAgentServerStatus {
    bool Found = false;
    bool Active = false;
    uint8_t State = ssInactive;
    int32_t HostState = hsDown; // 3 when the host is missing
};

// What an evaluation needs of a server, copied while the list is locked, so that a server removed
// meanwhile is never used.
struct TNagiosServerAccess {
    int32_t Idx = 0;
    uint8_t State = ssInactive;
    QString Url;
    QString User;
    QString Password;
    int32_t Timeout = 3;
};

// The server's own part of AgentNagiosServerReady, for a caller that holds the list's lock.
bool NagiosServerReady(const TNagiosServer& server);

class TNagiosServerList : public TThreadList<TNagiosServerRef> {
public:
    // The first server with that Idx; none while AppClosing is set.
    TNagiosServerRef FindNagiosServer(int32_t id);

    // The agent is given, its server exists, is active, has state 1 and a non-empty host list.
    bool AgentNagiosServerReady(const TVeskAgent* agent);

    // 4 when the agent's server does not exist; else the state of the first host named exactly
    // like the agent's Host; 3 when no host has that name.
    int32_t GetAgentNagiosHostState(const TVeskAgent* agent);

    // A copy of the services of the first host with that name on the agent's server; none when
    // agent, host or server are missing.
    std::optional<QStringList> GetNagiosHostServices(const TVeskAgent* agent, const QString& host);

    // The server's Url; empty when there is no such server.
    QString GetNagiosServerUrl(int32_t id);

    // The service query of the evaluation for this agent's host and a service; empty when no
    // agent is given or the server's URL is empty.
    QString BuildNagiosServiceUrl(const TVeskAgent* agent, const QString& service);

    // Some server of the list has exactly the same Url (case-sensitive); false for none given.
    bool NagiosServerUrlExists(const TNagiosServer* server);

    TAgentServerStatus GetAgentServerStatus(int32_t serverIndex, const QString& host);

    std::optional<TNagiosServerAccess> TakeNagiosServerAccess(int32_t id);
};
