/*
 * Writes one agent list as a single XML string and, separately, times an outside parser on a saved
 * file. AgentListText walks the agents once and puts a region or cluster entry ahead of the first
 * agent that belongs to it, so the order of the text carries the tree. XmllintOnce needs that text
 * already written to the path it is given.
 */
#pragma once
// The agent list that the benchmarks of the real console and of its XML reading load: the network
// of BenchNetwork.h, every agent connected at start-up, its templates asking a Nagios server at
// url; the first active templates of each agent are active.

#include "bench/BenchNetwork.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

// Declared at global scope so that it names the C library's variable; inside the namespace it
// would be a different one.
extern char** environ;

namespace BenchNetwork {

// Indexed by request number, so it needs at least kRequests entries.
inline const QStringList kServices = {"Current Load", "Disk /var", "HTTP", "No Such Service", "Current Load"};

inline QString AgentListText(int agents, int active, const QString& url, bool serverActive)
{
    QString text;
    // One agent's entry comes to about 16000 characters, so the appends cause little or no
    // reallocation.
    text.reserve(agents * 16000);
    // The url goes in unescaped: it must hold no & or <, and no place marker such as %2, which the
    // second arg would fill. The agents below refer to this server by both its name and index 0.
    text += QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NagiosServer_List>
  <ServerEntry><iIdx>0</iIdx><sName>bench-cgi</sName><sInfo/><sUrl>%1</sUrl><sUser>nagiosadmin</sUser>
   <sPw>s3cret</sPw><iTimeout>5</iTimeout><iInterval>60</iInterval><bAct>%2</bAct></ServerEntry>
 </NagiosServer_List>
 <NETWORK level="0"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Bench Network</NAME></NETWORK>
)").arg(url).arg(serverActive ? 1 : 0);
    for (int a = 0; a < agents; ++a) {
        // Entries are closed at once, not nested: only level and order place an agent. Agent 0
        // opens region 0 and cluster 0, agent 10 cluster 1, agent 50 region 1 and cluster 5, as
        // cluster numbers run on across regions.
        if (a % (kAgentsPerCluster * kClustersPerRegion) == 0) {
            const int r = a / (kAgentsPerCluster * kClustersPerRegion);
            text += QString(" <REGION level=\"1\"><REGION_DATA><IDX>%1</IDX><EXPANDED>1</EXPANDED><NAME>Region %1</NAME>"
                            "</REGION_DATA></REGION>\n").arg(r);
        }
        if (a % kAgentsPerCluster == 0) {
            const int c = a / kAgentsPerCluster;
            text += QString(" <CLUSTER level=\"2\"><CLUSTER_DATA><IDX>%1</IDX><EXPANDED>1</EXPANDED><NAME>Cluster %1</NAME>"
                            "</CLUSTER_DATA></CLUSTER>\n").arg(c);
        }
        text += QString(" <AGENT level=\"3\"><AGENT_DATA><IDX>%1</IDX><EXPANDED>1</EXPANDED><NAME>agent-%1</NAME>"
                        "<AGENT_PROTOCOL>0</AGENT_PROTOCOL><AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>1</AUTOCONNECT>"
                        "</AGENT_CONNECTION>\n  <AGENT_NAGIOS_MONITORING><SERVER><sName>bench-cgi</sName><idxServer>0</idxServer>"
                        "<sHost>web 01</sHost><iTimeout>5</iTimeout><iInterval>60</iInterval><bDebug>0</bDebug></SERVER>"
                        "<NAGIOS_TEMPLATE>\n").arg(a);
        for (int t = 0; t < kTemplates; ++t) {
            text += QString("   <NAGIOS_TEMPLATE_ENTRY><sName>tmpl-%1</sName><monInterval>3600</monInterval><bActive>%2</bActive>"
                            "<sId>t%1</sId><bListServReq>1</bListServReq><RequestList>\n").arg(t).arg(t < active ? 1 : 0);
            for (int r = 0; r < kRequests; ++r)
                text += QString("    <RequestList_ENTRY><bActive>1</bActive><sRequest>%1</sRequest><sName>req-%2</sName>"
                                "</RequestList_ENTRY>\n").arg(kServices[r]).arg(r);
            text += "   </RequestList></NAGIOS_TEMPLATE_ENTRY>\n";
        }
        text += "  </NAGIOS_TEMPLATE></AGENT_NAGIOS_MONITORING></AGENT_DATA></AGENT>\n";
    }
    text += "</Orvanta_Agent_List>\n";
    return text;
}

// Wall seconds of one `xmllint --noout file`, the yardstick of reading the list; negative when it
// cannot run.
inline double XmllintOnce(const QString& path)
{
    const std::string file = path.toStdString();
    char arg0[] = "xmllint";
    char arg1[] = "--noout";
    // argv takes writable, null-terminated strings, hence the copy and the added terminator.
    std::vector<char> arg2(file.begin(), file.end());
    arg2.push_back('\0');
    char* argv[] = {arg0, arg1, arg2.data(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than -1, so any nonzero result is a failure.
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // The wait also reaps the child. A signal or a nonzero exit, as for malformed XML, gives -1
    // instead of a misleadingly short time.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace BenchNetwork
