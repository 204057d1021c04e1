// The version information built into our two programs.
#include "platform/VersionInfo.h"

#include "platform/ProgramPaths.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(VersionInfo, BothProgramsCarryTheProjectVersion)
{
    // The program name is both the question and the expected answer: InternalName and
    // OriginalFilename must repeat it, while product, company and version are the same for both
    // programs.
    for (const char* program : {"orvanta", "fennup"}) {
        const auto info = Platform::ProgramVersionInfo(program);
        ASSERT_TRUE(info) << program;
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(info->FileVersion).hasMatch())
            << info->FileVersion.toStdString();
        EXPECT_EQ(info->ProductVersion, info->FileVersion);
        EXPECT_EQ(info->ProductName, "Orvanta");
        EXPECT_EQ(info->CompanyName, "brakovel");
        EXPECT_EQ(info->InternalName, program);
        EXPECT_EQ(info->OriginalFilename, program);
        EXPECT_FALSE(info->FileDescription.isEmpty());
    }
    // Two descriptions that are merely filled could still be the same text, so they are compared
    // with each other as well.
    EXPECT_NE(Platform::ProgramVersionInfo("orvanta")->FileDescription,
              Platform::ProgramVersionInfo("fennup")->FileDescription);
    EXPECT_FALSE(Platform::ProgramVersionInfo("bash"));
}

TEST(VersionInfo, VersionComesFromTheBuild)
{
    // The project version in the top CMake file is the one source of the version text.
    QFile cmake(QString(ORVANTA_SOURCE_DIR) + "/CMakeLists.txt");
    ASSERT_TRUE(cmake.open(QIODevice::ReadOnly));
    const auto m = QRegularExpression("project\\(Orvanta VERSION ([0-9.]+)").match(QString::fromUtf8(cmake.readAll()));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(Platform::OwnVersionInfo().FileVersion, m.captured(1));
}

TEST(VersionInfo, OnlyTheRunningProgramFileHasInformation)
{
    EXPECT_TRUE(Platform::FileVersionInfo(Platform::OwnExecutablePath()));
    // The three failing inputs differ: a file that exists but is no program, a path with no file
    // behind it, and an empty path. Each gives an empty result.
    EXPECT_FALSE(Platform::FileVersionInfo(QString(ORVANTA_SOURCE_DIR) + "/CMakeLists.txt"));
    EXPECT_FALSE(Platform::FileVersionInfo(TestEnv::rootDir() + "missing"));
    EXPECT_FALSE(Platform::FileVersionInfo({}));
}
