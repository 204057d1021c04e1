#pragma once
// Initial values of new model records and the disposal of records that own lists. Each routine
// that hands out an index takes the counter it consumes (normally one of the network's, in
// NetworkState.h) and raises it by one, whatever the caller then does with the record. Routines
// taking a pointer do nothing for a null pointer.

#include "model/ModelRecords.h"
#include "model/NagiosRecords.h"
#include "common/Settings.h"

#include <QString>

#include <cstdint>

// The map link's IPC server name of a console instance: "orvanta_" and the number.
QString MapIpcName(int instanceNo);

void InitNetworkData(TNetworkData& network);
void InitRegionData(TRegionData& region, int32_t& nextRegionIndex);
void InitClusterData(TClusterData& cluster, const TSettings& settings, int32_t& nextClusterIndex);
// New, empty receiver and template lists; PollMode follows the setting only below instance 2.
void InitAgentData(TAgentData& agent, const TSettings& settings, int instanceNo, int32_t& nextAgentIndex);

// Clears the record and gives it a new id from nextServerId and the name "Nagios-Server_<id>".
void InitNagiosServer(TNagiosServer* server, int32_t& nextServerId);
// Wipes the texts (the password first), drops the hosts and releases the caller's reference.
void DisposeNagiosServer(TNagiosServerRef& server);

void InitNagiosHost(TNagiosHost* host);
void DisposeNagiosHost(TNagiosHost* host);
void ClearNagiosHostList(TNagiosHostList* hosts);

// Clears the template and names it after index: "template_07" and "T_07" for index 7.
void InitNagiosTemplate(TNagiosTemplate* tmpl, int32_t index);
// Clears the request and sets its back reference to owner.
void InitNagiosRequest(TNagiosRequest* request, TNagiosTemplate* owner);
// Empties the texts and releases the caller's reference.
void DisposeNagiosRequest(TNagiosRequestRef& request);

// Convenience makers: a new record on the heap, already initialised.
TNagiosServerRef NewNagiosServer(int32_t& nextServerId);
TNagiosTemplateRef NewNagiosTemplate(int32_t index);
TNagiosRequestRef NewNagiosRequest(TNagiosTemplate* owner);
