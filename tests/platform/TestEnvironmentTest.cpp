// The test harness itself: every test runs with its data and configuration folders in a
// temporary place, never in the developer's own.
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestEnvironment, DataFoldersAreTemporary)
{
    const QString root = TestEnv::rootDir();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_TRUE(root.startsWith(QDir::tempPath()));
    for (const char* var : {"APPDATA", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString value = QString::fromLocal8Bit(std::getenv(var));
        EXPECT_TRUE(value.startsWith(root)) << var;
        EXPECT_TRUE(QFileInfo(value).isDir()) << var;
    }
}
