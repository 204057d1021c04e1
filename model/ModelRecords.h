#pragma once
// Record types of the monitored network: the network root, regions, clusters and agents, the
// notification receivers and the small records the tree and the response list share. Plain value
// records; the Nagios records are in NagiosRecords.h.
//
// Copy semantics: copying an agent record shares its template list and its two receiver lists
// (shared pointers) with the source, because the agent dialog edits those lists in place on its
// copy and Cancel does not undo such edits. Code that needs an independent agent (duplicating)
// builds new lists. Everything else is copied deeply.

#include "common/BoundedString.h"
#include "common/DateTime.h"
#include "model/NagiosRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Agent state, also the state a tree node and a tile show.
enum TAgentState : int32_t {
    asOk = 1, // green
    asWarning = 2, // yellow
    asError = 3, // red
    asUnknown = 4, // grey: unknown or not connected
    asLinkError = 5, // the agent's Nagios server or host in error, or its SNMP error
};

// Monitoring protocol of an agent.
enum TAgentProtocol : uint8_t {
    apNagios = 0,
    apSnmp = 1,
};

// Coordinate value meaning "no position".
inline constexpr float UndefinedCoordinate = 1000.0f;

struct TInfoData {
    QString Name;
    TBoundedString<15> ShortName;
    QString Description; // multi-line
    QString Info;
    int32_t Tag = -1;
    TBoundedString<30> Version;
    TBoundedString<255> MibVersion;
    QString Link;
};

struct TContactData {
    QString Name;
    QString EMail;
    QString Phone;
};

struct TNetworkData {
    int32_t Index = 0;
    TInfoData Info;
    TContactData Contact;
};

struct TRegionData {
    int32_t Index = 0;
    TInfoData Info;
    TContactData Contact;
};

struct TClusterData {
    int32_t Index = 0;
    TInfoData Info;
    TContactData Contact;
    int32_t StatSize = 0;
    int32_t StatCols = 0;
    bool StatAuto = false;
    int32_t SiteCols = 1;
    bool SiteAuto = false;
};

// One notification receiver: a mail address or a phone number, and an optional name.
struct TAddrEntry {
    QString Address;
    QString Name;
    friend bool operator==(const TAddrEntry&, const TAddrEntry&) = default;
};

using TAddrList = std::vector<TAddrEntry>;

// Run-time status of an agent; never stored.
struct TAgentStatusBlock {
    bool SnmpError = false;
    bool MsgQueueError = false;
    int32_t Status = asUnknown;
    bool ServerError = false;
    bool HostError = false;
    bool NagiosError = false;
    TDateTime StatusTime = DateTimeNever;
};

struct TAgentConnectData {
    QString IpAddress = "0.0.0.0";
    bool Connected = false;
    uint8_t DisconnectReason = 0; // 0 = stay disconnected; non-zero = connect when created or edited
    bool AutoConnect = false;
};

// The agent's binding to a Nagios server.
struct TAgentNagiosServer {
    int32_t ServerIndex = -1; // Idx of the server; -1 = none
    uint8_t State = nsUnknown;
    int32_t Interval = 300; // seconds
    int32_t Timeout = 5; // seconds
    bool Debug = false;
    QString Name;
    QString Info;
    QString Host;
};

struct TAgentNagiosMonitoringData {
    TAgentNagiosServer Server;
    std::shared_ptr<TNagiosTemplateList> Templates = std::make_shared<TNagiosTemplateList>();
};

// MIB settings copied with the agent and never interpreted.
struct TAgentMibData {
    TBoundedString<255> FileName;
    TBoundedString<255> Name;
    QString Oid;
    QString Community;
    QString Info;
};

// Status output to the map application.
struct TAgentIpcData {
    bool SendStatus = false;
    QString IpcName;
    int32_t SendInterval = 5; // seconds
    TDateTime LastSendTime = DateTimeNever;
};

struct TAgentData {
    int32_t Index = 0;
    TInfoData Info;
    TContactData Contact;
    TAgentStatusBlock Status;
    TAgentConnectData Connect;
    bool SignMode = false;
    bool PollMode = false;
    bool ResetErrManually = false;
    int32_t StartDelay = 0; // seconds
    TAgentNagiosMonitoringData NagiosMon;
    float Latitude = UndefinedCoordinate;
    float Longitude = UndefinedCoordinate;
    bool SiteViewShow = true;
    bool StatViewShow = true;
    bool RdpActive = false;
    TBoundedString<255> RdpFile;
    bool RdpUseIp = true;
    uint32_t RdpIpAddress = 0; // 0 = the agent's own address
    bool MailActive = false;
    std::shared_ptr<TAddrList> MailReceivers = std::make_shared<TAddrList>();
    TBoundedString<255> MailCaption;
    bool SmsActive = false;
    std::shared_ptr<TAddrList> SmsReceivers = std::make_shared<TAddrList>();
    int32_t SmsTime = 0;
    int32_t SmsCount = 0;
    TBoundedString<255> SmsCaption;
    int32_t NotifyMode = 0;
    int32_t NotifyTime = 0;
    bool TvActive = false;
    TBoundedString<255> TvId;
    TBoundedString<255> TvPassword;
    QString TvPasswordKept; // as TNagiosServer::PasswordKept
    TAgentMibData Mib;
    uint8_t Protocol = apNagios;
    TAgentIpcData Ipc;
};

// Description, link and contact shown by the agent tree's info panel.
struct TAgentTreeInfoData {
    QString Description;
    QString Link;
    TContactData Contact;
};

// One received trap kept per agent (nothing fills these lists).
struct TAgentTrapEntry {
    QString Text;
    QStringList Oids;
    QStringList Values;
};

// Entries of a response list (nothing keeps one).
struct TSendResponseData {
    QString Agent;
    QString Result;
};

struct TRespMibListEntry {
    QString Oid;
    QString Value;
};
