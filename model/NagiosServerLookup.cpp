/*
 * Answers questions about the network's Nagios servers with a linear search inside withLock().
 * What is needed of an agent's binding is read first, then the list is locked, and the answer
 * leaves the pass as a copy or a shared reference. ServerIn and HostIn return raw pointers that
 * hold only within that pass. FindNagiosServer, GetAgentServerStatus and TakeNagiosServerAccess
 * give up early while AppClosing is set, with the same answer as for a missing server.
 */
#include "model/NagiosServerLookup.h"

#include "common/AppClosing.h"
#include "model/NagiosUrl.h"
#include "model/VeskAgent.h"

namespace {

// The server with that Idx inside a locked pass; null when missing.
const TNagiosServer* ServerIn(const std::vector<TNagiosServerRef>& servers, int32_t id)
{
    for (const TNagiosServerRef& server : servers)
        if (server && server->Idx == id)
            return server.get();
    return nullptr;
}

const TNagiosHost* HostIn(const TNagiosServer& server, const QString& name)
{
    for (const TNagiosHost& host : server.Hosts)
        if (host.Name == name)
            return &host;
    return nullptr;
}

} // namespace

TNagiosServerRef TNagiosServerList::FindNagiosServer(int32_t id)
{
    if (AppClosing.load())
        return nullptr;
    return withLock([id](std::vector<TNagiosServerRef>& servers) -> TNagiosServerRef {
        // Repeats the search of ServerIn because the caller needs the shared pointer itself, which
        // keeps the record alive after the lock is released.
        for (const TNagiosServerRef& server : servers)
            if (server && server->Idx == id)
                return server;
        return nullptr;
    });
}

bool NagiosServerReady(const TNagiosServer& server)
{
    return server.Active && server.State == ssOk && !server.Hosts.empty();
}

bool TNagiosServerList::AgentNagiosServerReady(const TVeskAgent* agent)
{
    if (!agent)
        return false;
    const int32_t id = agent->NagiosServerIndex();
    // A server removed between the reading of the index and this pass is simply not found, which
    // gives false.
    return withLock([id](std::vector<TNagiosServerRef>& servers) {
        const TNagiosServer* server = ServerIn(servers, id);
        return server && NagiosServerReady(*server);
    });
}

// Takes no lock on the list itself but goes through GetAgentServerStatus, so a closing program
// also yields 4. With the server listed, a host in state 1 gives 1 and an unknown host name gives
// 3.
int32_t TNagiosServerList::GetAgentNagiosHostState(const TVeskAgent* agent)
{
    if (!agent)
        return hsOther;
    const TAgentNagiosServer binding = agent->NagiosBinding();
    const TAgentServerStatus status = GetAgentServerStatus(binding.ServerIndex, binding.Host);
    return status.Found ? status.HostState : hsOther;
}

std::optional<QStringList> TNagiosServerList::GetNagiosHostServices(const TVeskAgent* agent, const QString& host)
{
    if (!agent || host.isEmpty())
        return std::nullopt;
    const int32_t id = agent->NagiosServerIndex();
    return withLock([&](std::vector<TNagiosServerRef>& servers) -> std::optional<QStringList> {
        const TNagiosServer* server = ServerIn(servers, id);
        if (!server)
            return std::nullopt;
        const TNagiosHost* found = HostIn(*server, host);
        if (!found)
            return std::nullopt;
        // A host without services gives an empty list, which is distinct from the nullopt of a
        // missing host.
        return found->Services;
    });
}

QString TNagiosServerList::GetNagiosServerUrl(int32_t id)
{
    return withLock([id](std::vector<TNagiosServerRef>& servers) {
        const TNagiosServer* server = ServerIn(servers, id);
        return server ? server->Url : QString();
    });
}

// The list is locked only while the Url is copied, not while the query is put together. A missing
// server and an empty Url both end in an empty result.
QString TNagiosServerList::BuildNagiosServiceUrl(const TVeskAgent* agent, const QString& service)
{
    if (!agent)
        return {};
    const TAgentNagiosServer binding = agent->NagiosBinding();
    const QString base = NormalizeNagiosBaseUrl(GetNagiosServerUrl(binding.ServerIndex));
    if (base.isEmpty())
        return {};
    return NagiosServiceUrl(base, binding.Host, service);
}

// The given record is not left out of the search, so one that is already listed matches itself.
bool TNagiosServerList::NagiosServerUrlExists(const TNagiosServer* server)
{
    if (!server)
        return false;
    const QString url = server->Url;
    return withLock([&url](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& other : servers)
            if (other && other->Url == url)
                return true;
        return false;
    });
}

TAgentServerStatus TNagiosServerList::GetAgentServerStatus(int32_t serverIndex, const QString& host)
{
    if (AppClosing.load())
        return {};
    return withLock([&](std::vector<TNagiosServerRef>& servers) {
        TAgentServerStatus status;
        const TNagiosServer* server = ServerIn(servers, serverIndex);
        if (!server)
            return status;
        status.Found = true;
        status.Active = server->Active;
        status.State = server->State;
        const TNagiosHost* found = HostIn(*server, host);
        status.HostState = found ? found->State : hsDown;
        return status;
    });
}

std::optional<TNagiosServerAccess> TNagiosServerList::TakeNagiosServerAccess(int32_t id)
{
    if (AppClosing.load())
        return std::nullopt;
    return withLock([id](std::vector<TNagiosServerRef>& servers) -> std::optional<TNagiosServerAccess> {
        const TNagiosServer* server = ServerIn(servers, id);
        if (!server)
            return std::nullopt;
        // Filled by position in the struct's member order: Url, User and Password share one type,
        // so swapping them would still compile.
        return TNagiosServerAccess{server->Idx, server->State, server->Url, server->User, server->Password,
                                   server->Timeout};
    });
}
