#pragma once
// The console as it runs in this process, for the end-to-end tests: the real main window with its
// session, its own worker threads and timers and real agent list files. Only the dialogs (through
// the dialog seam), the servers and the process end are the test's.

#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "console/SnmpClientMain_Form.h"
#include "console/Status_Frame.h"
#include "log/LogProperties.h"
#include "log/window/Log_Form.h"
#include "controls/DialogSeam.h"
#include "model/AgentTree.h"
#include "platform/ConsoleEndpoint.h"
#include "tests/session/AgentListXml.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

class TRunningConsole : public ::testing::Test {
protected:
    WindowTest::TConsoleScreen screen;

    void SetUp() override
    {
        AppClosing = false;
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(1);
        if (qEnvironmentVariableIsSet("ORVANTA_TEST_LOG"))
            SetLogSink([](const QString& text, int) { fprintf(stderr, "%s\n", qPrintable(text)); });
    }
    void TearDown() override
    {
        form.reset();
        ctl::DialogSeam::reset();
        SetLogSink({});
        AppClosing = false;
        if (ownLog) {
            logForm = nullptr;
            ownLog.reset();
            LogProps() = savedLogProps;
        }
    }

    // The log window as the start-up makes it, before the main window, which borrows it.
    void MakeLogWindow()
    {
        TLogWindowSetup logSetup;
        logSetup.LogIniFile = paths.LogIniFile;
        logSetup.LogFilterFile = paths.LogFilterFile;
        logSetup.DefaultLogDir = paths.LogDir;
        savedLogProps = LogProps();
        ownLog = std::make_unique<TLog_Form>(logSetup);
        logForm = ownLog.get();
    }

    void WriteAgentList() { ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, AgentListXml::Make(options))); }

    void Start(bool withEndpoint = false)
    {
        TConsoleSetup setup;
        setup.Instance = 1;
        setup.Paths = paths;
        setup.Ciphers = TCipherPasswords{"abcdefghijkl", "mnopqrstuvwx"};
        setup.OptionalTlsAvailable = [] { return true; };
        setup.OptionalEndProcess = [this] { ++ended; };
        if (withEndpoint)
            setup.EndpointName = Platform::ConsoleEndpointName(1, dir);
        setup.LogForm = logForm;
        form = WindowTest::MakeConsole(std::move(setup));
        form->show();
        form->Start_TimerTimer();
    }

    TAgentTreeNode* NodeOfKind(TAgentTreeNodeKind kind)
    {
        for (TAgentTreeNode* node : form->Tree().DisplayOrder())
            if (node->Data.Kind == kind)
                return node;
        return nullptr;
    }

    int Image(TAgentTreeNodeKind kind)
    {
        TAgentTreeNode* node = NodeOfKind(kind);
        return node ? node->Data.StateImage : -2;
    }

    bool GlobalLightsDim()
    {
        for (TStripLed led : {TStripLed::GlobalGreen_LED, TStripLed::GlobalYellow_LED, TStripLed::GlobalRed_LED})
            if (form->Status_Frame()->LedOn(led))
                return false;
        return true;
    }

    // The agent's server answers at first (its recorded states: "Current Load" warning, "Disk
    // /var" critical), then stopAnswering makes it fail; templates are far from due again.
    void ExpectAServerThatStopsAnsweringTurnsGrey(const std::function<void()>& stopAnswering)
    {
        options.ServerInterval = 0;      // every pass of the server check
        options.TemplateInterval = 3600; // not due again during the test
        WriteAgentList();
        Start();

        ASSERT_TRUE(WindowTest::RunUntil([&] { return Image(nkAgent) == 1 && Image(nkNetwork) == 1; }))
            << "agent " << Image(nkAgent) << " root " << Image(nkNetwork);
        EXPECT_EQ(Image(nkCluster), 1);
        EXPECT_TRUE(form->Status_Frame()->LedOn(TStripLed::GlobalRed_LED));
        // The request rows show their result texts, not the server's replies.
        std::vector<QString> results;
        for (TAgentTreeNode* node : form->Tree().DisplayOrder())
            if (node->Data.Kind == nkRequest)
                results.push_back(form->Tree().CellText(node, 8));
        ASSERT_EQ(results.size(), 2u);
        EXPECT_TRUE(results[0].startsWith("LOAD WARNING")) << results[0].toStdString();
        EXPECT_TRUE(results[1].startsWith("DISK CRITICAL")) << results[1].toStdString();

        stopAnswering();
        ASSERT_TRUE(WindowTest::RunUntil([&] { return Image(nkNetwork) == 0; }))
            << "agent " << Image(nkAgent) << " root " << Image(nkNetwork);
        EXPECT_EQ(Image(nkAgent), 0);
        EXPECT_EQ(Image(nkCluster), 0);
        EXPECT_EQ(Image(nkRegion), 0);
        EXPECT_TRUE(GlobalLightsDim());
        EXPECT_EQ(NodeOfKind(nkAgent)->Data.AgentState, asUnknown);
        form->ShutdownConsole();
    }

    QString dir;
    TDataPaths paths;
    AgentListXml::TOptions options;
    WindowTest::TConsoleRef form;
    TLog_Form* logForm = nullptr; // borrowed by the main window when a test sets one
    std::unique_ptr<TLog_Form> ownLog; // made by MakeLogWindow
    TLogProperties savedLogProps;
    int ended = 0;
};
