// "-I n" asks for an instance; the three refusals have their messages.
#include "console/ConsoleCommandLine.h"
#include "session/DataPaths.h"
#include "tests/support/TestEnv.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(ConsoleCommandLine, RequestedInstance)
{
    struct Case {
        QStringList args;
        std::optional<long long> expected;
    };
    // The switch matches in either case and its number must follow it. A value that is not a
    // number is passed over and the search goes on, so "-I x -I 5" gives 5. Numbers outside 1..15,
    // such as 0, 16 and -2, come back unchanged, while one too large for the type becomes -1.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"-I"}, std::nullopt},
        {{"-I", "two"}, std::nullopt},
        {{"-I", "3"}, 3},
        {{"-i", "4"}, 4},
        {{"-M", "-IPC", "-I", "12"}, 12},
        {{"-I", "0"}, 0},
        {{"-I", "16"}, 16},
        {{"-I", "-2"}, -2},
        {{"-I", "x", "-I", "5"}, 5},
        {{"-I", "99999999999999999999999"}, -1},
        {{"5", "-I"}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RequestedInstance(c.args), c.expected) << c.args.join(' ').toStdString();
}

TEST(ConsoleCommandLine, StartMessages)
{
    EXPECT_EQ(InstanceStartMessage(-1), "Orvanta could not be started - too many instances!\nNote: max. 15 instances allowed");
    EXPECT_EQ(InstanceStartMessage(-2), "Orvanta could not be started - instance already running! ");
    EXPECT_EQ(InstanceStartMessage(-3), "Orvanta could not be started - invalid instance!\nNote: instance 1..15 allowed");
    // A valid instance number is no refusal and gives an empty text.
    EXPECT_EQ(InstanceStartMessage(1), "");
}

TEST(DataPaths, TableOfInstanceThree)
{
    const QString dir = TestEnv::freshDir("paths") + "brakovel/Orvanta";
    TDataPaths paths;
    // Neither level of the folder exists yet, so the setup has to create both. Of the names
    // checked below, only those for logs carry the 3.
    ASSERT_TRUE(SetupDataPaths(dir, 3, paths));
    EXPECT_EQ(paths.DataDir, dir + "/");
    EXPECT_EQ(paths.SettingsFile, dir + "/brakovel_orvanta.ini");
    EXPECT_EQ(paths.AgentListFile, dir + "/CurrAgentList.xml");
    EXPECT_EQ(paths.LogDir, dir + "/Log_3/");
    EXPECT_EQ(paths.LogIniFile, dir + "/log_3.ini");
    EXPECT_EQ(paths.LogFilterFile, dir + "/logfltlist_3.xml");
    EXPECT_EQ(paths.NagiosServerFile, dir + "/nagios_srv.xml");
    // The data folders hold stored passwords and the logs: only the user may enter them.
    for (const QString& folder : {dir + "/", paths.LogDir, paths.TempDir, paths.RdpDir, paths.BackupDir, paths.AgentListsDir}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        // The mask keeps the owner, group and other bits and drops Qt's user bits (0x0700), which
        // depend on who runs the test. What remains must be the owner's three bits alone.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            << folder.toStdString();
    }
    // The settings file is only named by the setup, not created.
    EXPECT_FALSE(QFileInfo::exists(paths.SettingsFile));
}
