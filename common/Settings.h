#pragma once
// The console's program-wide settings, one member per key of the settings file, grouped by INI
// section (the setting [Agent] PollMode is Settings.Agent.PollMode). The window thread owns the
// working copy; every other thread reads the published snapshot (CurrentSettings), which is
// immutable and replaced whole by PublishSettings. The two password members hold the plain
// passwords; only the file holds their enciphered form.

#include <QString>

#include <cstdint>
#include <memory>

// Private enterprise number inside the default of [General] MainOid.
inline constexpr int DefaultEnterpriseNumber = 0;

struct TGeneralSettings {
    // Keys with an effect.
    QString ClientIpAddr = "127.0.0.1";
    int32_t ClientIpPort = 5556; // 5555 + instance number
    bool BindClient = false;
    bool AgentAutoConnect = false;
    QString AgentListFn; // always "<data dir>CurrAgentList.xml" after loading; never written
    bool ShowAgentInfo = true;
    bool HideSideMenu = true;
    bool NotifyIcon = true;
    bool IpcStatusAct = false;
    bool ForceRepaint = false;
    QString TvApp;
    // The Remote Desktop client, started with the connection file as its one argument.
    QString RdpClient = QStringLiteral("xfreerdp");
    bool AskClosing = true;
    bool CenterApp = true;
    int32_t MaxAgentCnt = 100;
    QString WendlorApp;
    // Keys carried without effect.
    QString AgentIpAddr = "127.0.0.1";
    int32_t TrapPort = 162;
    QString Community = "public";
    QString XmlMibFn; // "<data dir>defaultMIB.xml"; empty after loading when no such file exists
    QString MainOid = QStringLiteral("1.3.6.1.4.1.%1.").arg(DefaultEnterpriseNumber);
    QString IniOid = MainOid; // default: the MainOid value read just before it
    int32_t TestPause = 100;
    int32_t OidIdx = 0;
    bool AutoConnect = true;
    bool ControlPanelMinimized = false;
    int32_t MaxSnmpThread = 20;
    int32_t SnmpRcvBuf = 65535;
    int32_t SnmpSndBuf = 65535;
    bool SnmpSndProc = true;
    int32_t SnmpTimeout = 5000;
    int32_t RespTimeout = 5000;
    bool TrapEnabled = true; // true for instance numbers up to 1
    int32_t MainDistrCnt = 5000;
    int32_t TrapRecvCnt = 5000;
    int32_t RespRecvCnt = 5000;
    int32_t LastIp = 2130706433; // 127.0.0.1
    QString LastMibFn;
    int32_t Snapshot = 0; // always 0 after loading
    // Read only, never written.
    QString CurrentVersion;
};

struct TResponseSettings {
    bool ColId = true;
    bool ColTime = true;
    bool ColAgent = true;
    bool ColResult = true;
    int32_t WidthId = 40;
    int32_t WidthTime = 80;
    int32_t WidthAgent = 80;
    int32_t WidthResult = 120;
    int32_t WidthOp = 140;
    int32_t WidthVal = 100;
    int32_t Entries = 500;
};

struct TMibCtrlSettings {
    bool GetClick = false;
    bool GetSet = false;
    int32_t PanelIdx = 0;
    bool ShowResponse = true;
};

struct TAgentSettings {
    int32_t QueueCnt = 1000;
    int32_t ReconnectTime = 10;
    bool SignMode = true;
    bool PollMode = true;
    bool ResetErr = false;
    int32_t StartDelay = 0;
    bool AutoMaxSv = false;
    bool StatViewBtn = true;
    bool SiteViewBtn = true;
    bool DefStatusMon = true;
    bool DoubleIp = true;
};

struct TAgentTreeSettings {
    int32_t AutoIdx = 3;
    bool ShowIdx = false;
};

struct TClusterSettings {
    int32_t Columns = 1;
    int32_t Columns_Stat = 5;
    int32_t Size_Stat = 3;
    bool MarkDebounc = true;
    int32_t MarkDebouncColor = 8454143; // $80FFFF
};

struct TStaticSiteViewSettings {
    bool StayOnTop = true;
};

struct TSmtpSettings {
    QString Host;
    int32_t Port = 25;
    QString User;
    QString Pw; // plain password
    bool Active = false;
    QString Sender;
    QString Subject = "ROZ Error Notify";
};

struct TSmsSettings {
    QString SendUrl;
    QString CheckUrl;
    QString User;
    QString Pw; // plain password
    bool Active = false;
    QString Sender;
    int32_t Time = 15;
    int32_t Count = 1;
    QString Subject = "ROZ Error Notify";
    int32_t Interval = 10;
};

struct TNotifySettings {
    int32_t Mode = 0; // 0 global state, 1 template
    int32_t Time = 60; // minutes
};

struct TNagiosSettings {
    bool LogHttp = false;
};

struct TSettings {
    TGeneralSettings General;
    TResponseSettings Response;
    TMibCtrlSettings MibCtrl;
    TAgentSettings Agent;
    TAgentTreeSettings AgentTree;
    TClusterSettings Cluster;
    TStaticSiteViewSettings StaticSiteView;
    TSmtpSettings Smtp;
    TSmsSettings Sms;
    TNotifySettings Notify;
    TNagiosSettings Nagios;
};

// The defaults of every setting for a console with this instance number whose data directory is
// dataDir (ending in "/").
TSettings DefaultSettings(int instanceNo, const QString& dataDir);

// The agent list file's path in dataDir.
QString AgentListPathIn(const QString& dataDir);

// The snapshot that other threads read; before the first PublishSettings it holds the defaults of
// instance 1 with no data directory. Both calls are safe from any thread.
std::shared_ptr<const TSettings> CurrentSettings();
void PublishSettings(TSettings settings);
