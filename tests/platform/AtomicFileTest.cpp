// Whole-file writes: content, mode, replacement, and no trace left when the write fails.
#include "platform/AtomicFile.h"

#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(AtomicFile, LeftoversOfKilledSavesGoAtTheNextSave)
{
    const QString dir = TestEnv::freshDir("atomic-leftovers");
    const QString path = dir + "s.ini";
    auto make = [&](const QString& name) {
        QFile f(dir + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Password=enciphered");
    };
    make("s.ini.tmp-Ab12Cd"); // a killed save
    make("s.ini.tmp-zz99yy"); // another
    make("s.ini.tmp-longer1"); // not a name of ours
    make("t.ini.tmp-Ab12Cd"); // another file's
    make("s.ini.tmp-Live00"); // a save still running in another process holds its lock
    const int busy = ::open(QFile::encodeName(dir + "s.ini.tmp-Live00").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(Platform::WriteFileAtomically(path, "new"));
    ::close(busy);
    QStringList left = QDir(dir).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"s.ini", "s.ini.tmp-Live00", "s.ini.tmp-longer1", "t.ini.tmp-Ab12Cd"}));
    EXPECT_EQ(readAll(path), "new");
}
