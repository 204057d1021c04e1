// The Remote Desktop connection file written for an agent: name, the 36 lines with the virtual
// screen, CR LF endings, no credentials, and the cases that leave an older file alone.

#include "ui/dialogs/RdpFile.h"

#include "platform/Screens.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file, so a test that
// needs content asserts that it is not empty before it looks at lines.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RdpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two monitors side by side.
        Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo> {
            { QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true },
            { QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1040), false } }));
        // Index 12 is what makes the tests look for 0012.rdp.
        agent.Index = 12;
        agent.RdpUseIp = true;
    }
    void TearDown() override { Platform::SetScreens(nullptr); }

    QString dir = TestEnv::freshDir("rdp");
    TAgentData agent;
};

TEST_F(RdpFileTest, WritesTheThirtySixLinesForTheAgentsAddress)
{
    ASSERT_TRUE(WriteRdpFile(agent, "10.0.0.5", dir));
    // The directory and the name are joined without a separator, so `dir` has to end in one.
    const QByteArray text = ReadFile(dir + "0012.rdp");
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(text.endsWith("\r\n"));
    // Only the last LF is cut off. With it, split would give an empty 37th element; without the
    // cut CR, the check below can still demand a CR on the last line too.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 36);
    for (const QByteArray& line : lines)
        EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    EXPECT_EQ(lines[0], "screen mode id:i:2\r");
    // The width spans both monitors, 1920 + 1920 = 3840. The height is the full 1080 of a monitor,
    // not the 1040 of its work area.
    EXPECT_EQ(lines[1], "desktopwidth:i:3840\r");
    EXPECT_EQ(lines[2], "desktopheight:i:1080\r");
    EXPECT_TRUE(lines[3].startsWith("session bpp:i:"));
    EXPECT_EQ(lines[16], "full address:s:10.0.0.5\r");
    EXPECT_EQ(lines[25], "authentication level:i:2\r");
    EXPECT_EQ(lines[26], "prompt for credentials:i:1\r");
    EXPECT_EQ(lines[35], "promptcredentialonce:i:1\r");
    EXPECT_FALSE(text.contains("password")) << "the client asks for credentials";
    EXPECT_FALSE(text.contains("username"));
}

TEST_F(RdpFileTest, NamesKeepEveryDigitAndAnOlderFileStaysWhenNothingIsToBeWritten)
{
    // The number is padded to at least four digits, and 12345 keeps its fifth.
    EXPECT_EQ(RdpFileName("/d/", 7), "/d/0007.rdp");
    EXPECT_EQ(RdpFileName("/d/", 12345), "/d/12345.rdp");

    QFile older(dir + "0012.rdp");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    // True means that nothing failed, not that a file was written: these three calls succeed and
    // leave the old content in place.
    EXPECT_TRUE(WriteRdpFile(agent, "0.0.0.0", dir));
    EXPECT_TRUE(WriteRdpFile(agent, "not an address", dir));
    agent.RdpUseIp = false; // the agent uses a file of its own
    EXPECT_TRUE(WriteRdpFile(agent, "10.0.0.5", dir));
    EXPECT_EQ(ReadFile(dir + "0012.rdp"), "older");

    agent.RdpUseIp = true;
    ASSERT_TRUE(WriteRdpFile(agent, "10.0.0.6", dir));
    EXPECT_TRUE(ReadFile(dir + "0012.rdp").contains("full address:s:10.0.0.6\r\n"));
}

TEST_F(RdpFileTest, AFailedWriteIsReported)
{
    // A plain file takes the place of the directory, so no file can be created below "blocked/"
    // and the write has to fail.
    QFile blocker(dir + "blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(WriteRdpFile(agent, "10.0.0.5", dir + "blocked/", &error));
    EXPECT_TRUE(error.contains("0012.rdp"));
}

} // namespace
