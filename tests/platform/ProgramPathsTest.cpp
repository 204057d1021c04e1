// Where the program and its data live, under every combination of the variables that decide it.
#include "platform/ProgramPaths.h"

#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The directory carries a closing slash so that file names can be appended directly.
// QFileInfo::absolutePath gives none, hence the slash added in the comparison.
TEST(ProgramPaths, ProgramDirectoryHoldsTheRunningProgram)
{
    const QString dir = Platform::ProgramDirectory();
    ASSERT_TRUE(dir.endsWith('/'));
    EXPECT_TRUE(QFileInfo(Platform::OwnExecutablePath()).isExecutable());
    EXPECT_EQ(QFileInfo(Platform::OwnExecutablePath()).absolutePath() + "/", dir);
}

TEST(ProgramPaths, DataDirectoryChoice)
{
    const QString root = TestEnv::freshDir("datadir");
    // These strings must outlive the table below, which keeps only pointers into them.
    const std::string appData = (root + "appdata").toStdString();
    const std::string xdg = (root + "xdg").toStdString();
    const std::string home = (root + "home").toStdString();
    const std::string appDataSlash = appData + "/";
    // Only this base folder is made here. The folders under xdg and home are left to
    // AppDataDirectory, which has to create the whole path.
    QDir().mkpath(root + "appdata");
    struct Case {
        const char* what;
        const char* appData;
        const char* xdgData;
        QString expected;
    };
    // The order of choice is APPDATA if it names an existing folder, then XDG_DATA_HOME if it is
    // an absolute path, then .local/share below HOME. An empty APPDATA counts as unset, and a
    // closing slash on it is not doubled.
    const Case cases[] = {
        {"APPDATA set", appData.c_str(), xdg.c_str(), root + "appdata/brakovel/Orvanta/"},
        {"APPDATA with slash", appDataSlash.c_str(), xdg.c_str(), root + "appdata/brakovel/Orvanta/"},
        {"APPDATA no folder", "/nonexistent/orvanta-test", xdg.c_str(), root + "xdg/brakovel/Orvanta/"},
        {"APPDATA unset", nullptr, xdg.c_str(), root + "xdg/brakovel/Orvanta/"},
        {"APPDATA empty", "", xdg.c_str(), root + "xdg/brakovel/Orvanta/"},
        {"nothing set", nullptr, nullptr, root + "home/.local/share/brakovel/Orvanta/"},
        {"relative XDG ignored", nullptr, "rel/data", root + "home/.local/share/brakovel/Orvanta/"},
    };
    // Declared outside the loop because the last fallback is the same for all cases; the two
    // guards inside are put back after each round.
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        ScopedEnv a("APPDATA", c.appData);
        ScopedEnv x("XDG_DATA_HOME", c.xdgData);
        const QString dir = Platform::AppDataDirectory();
        EXPECT_EQ(dir, c.expected) << c.what;
        EXPECT_TRUE(QFileInfo(dir).isDir()) << c.what;
    }
}

TEST(ProgramPaths, CreatedDataDirectoryIsPrivate)
{
    const QString root = TestEnv::freshDir("datadir-mode");
    ScopedEnv a("APPDATA", root.toStdString());
    const QString dir = Platform::AppDataDirectory();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    // The mask drops the file type bits that stat returns along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(ProgramPaths, PrivateDirectoryMakesEveryMissingFolder0700AndLeavesOthers)
{
    const QString root = TestEnv::freshDir("private-dirs");
    QDir().mkpath(root + "open");
    // Mode 0705 is neither private nor a usual default, so a change made to this existing folder
    // would show.
    QFile::setPermissions(root + "open", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(Platform::MakePrivateDirectory(root + "open/a/b/"));
    auto mode = [](const QString& p) {
        // Starts zeroed, so a path that doesn't exist yields mode 0 and fails the comparisons.
        struct stat st {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(root + "open"), 0705u);
    EXPECT_EQ(mode(root + "open/a"), 0700u);
    EXPECT_EQ(mode(root + "open/a/b"), 0700u);
    // A folder that is already there counts as success.
    EXPECT_TRUE(Platform::MakePrivateDirectory(root + "open/a"));
    QFile file(root + "file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A plain file in the middle of the path can't hold a folder, so the call must report failure.
    EXPECT_FALSE(Platform::MakePrivateDirectory(root + "file/below"));
}

TEST(ProgramPaths, UncreatableDataDirectoryIsEmpty)
{
    const QString root = TestEnv::freshDir("datadir-blocked");
    // A file where the folder "brakovel" would have to be.
    QFile blocker(root + "brakovel");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedEnv a("APPDATA", root.toStdString());
    // Failure is told by an empty string, so callers have to check for it before they append a
    // file name.
    EXPECT_EQ(Platform::AppDataDirectory(), QString());
}
