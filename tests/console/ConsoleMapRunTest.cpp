// The real console program with the map link on: it loads the IPC library by name, connects to
// the map server of its instance and sends the marked agent's geodata message.
#include "common/IpcLibBinding.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestMapServer.h"

#include <memory>
#include <string>
#include <vector>

using namespace ConsoleProcess;

namespace {

// An empty text also counts as failure, since at least one byte must be written. The folder must
// exist beforehand, because opening a file does not create it.
bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
}

} // namespace

TEST_F(ConsoleRun, SendsTheMarkedAgentToTheMapServerOfItsInstance)
{
    World world("run-map");
    QDir().mkpath(world.dataDir);
    // Both files must be in place before the console starts, as it reads them at start-up.
    ASSERT_TRUE(WriteText(world.dataDir + "brakovel_orvanta.ini", "[General]\r\nIpcStatusAct=1\r\n"));
    ASSERT_TRUE(WriteText(world.dataDir + "CurrAgentList.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><NAME>Network</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><NAME>North</NAME></REGION_DATA></REGION>
 <CLUSTER level="2"><CLUSTER_DATA><IDX>0</IDX><NAME>Plant</NAME></CLUSTER_DATA></CLUSTER>
 <AGENT level="3"><AGENT_DATA><IDX>5</IDX><NAME>Depot &amp; Yard</NAME>
  <AGENT_MAP><LAT>52.5</LAT><LONG>13.25</LONG></AGENT_MAP>
  <AGENT_IPC><SEND_IPC>1</SEND_IPC><SEND_INTERVAL>60</SEND_INTERVAL></AGENT_IPC>
 </AGENT_DATA></AGENT>
</Orvanta_Agent_List>
)"));

    // The map application's server, as the map application would run it for console 1.
    ScopedEnv runtime("XDG_RUNTIME_DIR", world.runtimeDir.toStdString());
    // This loads the library into the test process for the server; the console loads its own copy.
    // The runtime folder is set first, so that both sides use the same one.
    ASSERT_TRUE(LoadTestIpcLib());
    // Held by pointer so that the server can be destroyed before FreeIpcLib unloads the library it
    // uses.
    auto server = std::make_unique<TTestMapServer>("orvanta_1");
    ASSERT_TRUE(server->Started());

    auto console = world.Start();
    ASSERT_TRUE(console->waitForStarted(10000));
    // The result is kept and asserted only at the end, so the console is closed and the server and
    // library are released even when no message arrives.
    const bool sent = WaitFor([&] { return !server->Texts().empty(); });
    CloseForUpdate(world, 1, *console);
    // Copied out because the server is destroyed on the next line.
    const std::vector<std::string> texts = server->Texts();
    server.reset();
    FreeIpcLib();

    // Has to come before texts.front(), which is undefined on an empty vector.
    ASSERT_TRUE(sent) << ReadAll(world.LogFile(1)).toStdString();
    const QString message = TTestMapServer::Decoded(texts.front());
    // The comparison stops at the opening time tag because the time differs with each run.
    EXPECT_TRUE(message.startsWith("<geodata>\r\n<lat>52.5</lat>\r\n<long>13.25</long>\r\n<time>")) << message.toStdString();
    // The name is read from XML as "Depot & Yard" and must be escaped again in the message.
    EXPECT_TRUE(message.contains("<id>00011005</id>\r\n<name>Depot &amp; Yard</name>")) << message.toStdString();
    EXPECT_TRUE(LogHas(world, 1, "IPC connected"));
    EXPECT_TRUE(LogHas(world, 1, "ipc_status [5] "));
}
