// The map link's IPC library through the binding the console uses: loading by name, a message
// from client to server, the peer's end noticed, and the failures the map sender relies on.

#include "common/IpcLibBinding.h"
#include "tests/support/TestEnv.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestMapServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class IpcLibBindingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadTestIpcLib()); }
    void TearDown() override { FreeIpcLib(); }

    ScopedEnv runtime { "XDG_RUNTIME_DIR", TestEnv::freshDir("ipc").toStdString() };
};

TEST_F(IpcLibBindingTest, LoadsEveryEntryPoint)
{
    EXPECT_TRUE(IpcLibLoaded());
    for (const void* entry : { (void*)sIpcCreateServer, (void*)sIpcStartServer, (void*)sIpcFreeServer,
             (void*)sIpcExecOnMsg, (void*)sIpcExecOnMsgExt, (void*)sIpcCreateClient, (void*)sIpcFreeClient,
             (void*)sIpcStartClient, (void*)sIpcSendStringMsg, (void*)sIpcServerRunning, (void*)sIpcLibVersion })
        EXPECT_NE(entry, nullptr);
    EXPECT_GT(sIpcLibVersion(), 0);
}

TEST_F(IpcLibBindingTest, MissingLibraryLeavesEveryEntryPointEmpty)
{
    EXPECT_FALSE(LoadIpcLib("libno-such-ipc-library.so"));
    EXPECT_FALSE(IpcLibLoaded());
    EXPECT_EQ(sIpcCreateClient, nullptr);
    EXPECT_EQ(sIpcStartClient, nullptr);
    EXPECT_EQ(sIpcSendStringMsg, nullptr);
    EXPECT_EQ(sIpcLibVersion, nullptr);
}

TEST_F(IpcLibBindingTest, ClientTextsReachTheServerInOrderAndItsEndIsNoticed)
{
    auto server = std::make_unique<TTestMapServer>("orvanta_3");
    ASSERT_TRUE(server->Started());
    EXPECT_FALSE(TTestMapServer("orvanta_3").Started()) << "one server per name";

    TIpcClientHandle client = nullptr;
    ASSERT_EQ(sIpcCreateClient(&client), 0);
    ASSERT_EQ(sIpcStartClient(client, "orvanta_3"), 0);
    EXPECT_EQ(sIpcServerRunning(client), 1);
    const std::string big(100000, 'A');
    EXPECT_EQ(sIpcSendStringMsg(client, "3C67656F"), 0);
    EXPECT_EQ(sIpcSendStringMsg(client, big.c_str()), 0);
    EXPECT_EQ(sIpcSendStringMsg(client, ""), 0);
    // Delivery is acknowledged after the server's routine ran, so the texts are there now.
    EXPECT_EQ(server->Texts(), (std::vector<std::string> { "3C67656F", big, "" }));

    server.reset();
    EXPECT_EQ(sIpcServerRunning(client), 0);
    EXPECT_NE(sIpcSendStringMsg(client, "41"), 0);
    sIpcFreeClient(client);
}

TEST_F(IpcLibBindingTest, RefusesWhatCannotBeAServerName)
{
    TIpcClientHandle client = nullptr;
    ASSERT_EQ(sIpcCreateClient(&client), 0);
    EXPECT_NE(sIpcStartClient(client, "orvanta_9"), 0) << "no server of that name";
    for (const char* name : { "", "../orvanta_1", "a/b", ".hidden" })
        EXPECT_NE(sIpcStartClient(client, name), 0) << name;
    EXPECT_EQ(sIpcServerRunning(client), 0);
    EXPECT_NE(sIpcSendStringMsg(client, "41"), 0);
    sIpcFreeClient(client);
}

} // namespace
