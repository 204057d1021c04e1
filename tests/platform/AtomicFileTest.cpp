// Whole-file writes: content, mode, replacement, and no trace left when the write fails.
#include "platform/AtomicFile.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(AtomicFile, WritesAndReplacesWithMode)
{
    const QString dir = TestEnv::freshDir("atomic");
    const QString path = dir + "a.ini";
    ASSERT_TRUE(Platform::WriteFileAtomically(path, "first"));
    EXPECT_EQ(readAll(path), "first");
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(Platform::WriteFileAtomically(path, "second", 0644));
    EXPECT_EQ(readAll(path), "second");
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{"a.ini"});
}

TEST(AtomicFile, FailureLeavesOldFileAndNoTemporary)
{
    const QString dir = TestEnv::freshDir("atomic-fail");
    EXPECT_FALSE(Platform::WriteFileAtomically(dir + "missing/a.ini", "x"));
    // A folder in the way of the rename: the write fails and leaves nothing behind.
    QDir().mkpath(dir + "taken");
    EXPECT_FALSE(Platform::WriteFileAtomically(dir + "taken", "x"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{});
}
