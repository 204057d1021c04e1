#pragma once
// Agent list files for the session's and the console's end-to-end tests: one region, one cluster
// and one Nagios agent bound to server 0 on host "web 01", connected at start-up, whose template
// asks two services of that host.

#include <QFile>
#include <QString>

namespace AgentListXml {

struct TOptions {
    QString BaseUrl;
    QString Password = "s3cret";
    QString User = "nagiosadmin";
    QString Host = "web 01";
    QString Service1 = "Current Load";
    QString Service2 = "Disk /var";
    int ServerInterval = 60;   // seconds between server checks
    int TemplateInterval = 60; // seconds between template evaluations
    bool RegionExpanded = true;
    bool ClusterExpanded = true;
};

// The password is in the clear, as an older file holds it; the console enciphers it when it saves.
inline QString Make(const TOptions& o)
{
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NagiosServer_List>
  <ServerEntry><iIdx>0</iIdx><sName>local-cgi</sName><sInfo/><sUrl>%1</sUrl><sUser>%9</sUser>
   <sPw>%2</sPw><iTimeout>5</iTimeout><iInterval>%3</iInterval><bAct>1</bAct></ServerEntry>
 </NagiosServer_List>
 <NETWORK level="0"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Plant Network</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><EXPANDED>%5</EXPANDED><NAME>North</NAME></REGION_DATA></REGION>
 <CLUSTER level="2"><CLUSTER_DATA><IDX>0</IDX><EXPANDED>%6</EXPANDED><NAME>Plant</NAME></CLUSTER_DATA></CLUSTER>
 <AGENT level="3"><AGENT_DATA><IDX>0</IDX><NAME>web-agent</NAME>
  <AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>1</AUTOCONNECT></AGENT_CONNECTION>
  <AGENT_NAGIOS_MONITORING>
   <SERVER><sName>local-cgi</sName><idxServer>0</idxServer><sHost>%7</sHost><iTimeout>5</iTimeout><iInterval>60</iInterval><bDebug>0</bDebug></SERVER>
   <NAGIOS_TEMPLATE>
    <NAGIOS_TEMPLATE_ENTRY><sName>web-services</sName><monInterval>%4</monInterval><bActive>1</bActive><sId>web</sId><bListServReq>1</bListServReq>
     <RequestList>
      <RequestList_ENTRY><bActive>1</bActive><sRequest>%8</sRequest><sName>load</sName></RequestList_ENTRY>
      <RequestList_ENTRY><bActive>1</bActive><sRequest>%10</sRequest><sName>disk</sName></RequestList_ENTRY>
     </RequestList>
    </NAGIOS_TEMPLATE_ENTRY>
   </NAGIOS_TEMPLATE>
  </AGENT_NAGIOS_MONITORING>
 </AGENT_DATA></AGENT>
</Orvanta_Agent_List>
)")
        .arg(o.BaseUrl, o.Password)
        .arg(o.ServerInterval)
        .arg(o.TemplateInterval)
        .arg(o.RegionExpanded ? 1 : 0)
        .arg(o.ClusterExpanded ? 1 : 0)
        .arg(o.Host, o.Service1, o.User, o.Service2);
}

inline bool Write(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
}

} // namespace AgentListXml
