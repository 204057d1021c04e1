#pragma once
// Small file systems of a test's own, for what a full disk does to real files. The test runs again
// in a private mount namespace (`unshare`, which needs no mount rights of the user) with two
// tmpfs of 1 MiB mounted below a fresh folder: "full", which the test fills itself, and "room",
// which stays nearly empty but, like any disk with less than 2 GiB free, counts as nearly full.
//
//   TEST(Suite, Name) {
//       if (!SmallDisk::Inside())
//           return SmallDisk::RunInside();
//       const QString full = SmallDisk::Folder("full");
//       ...
//   }

#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace SmallDisk {

inline const char* const ROOT_VARIABLE = "ORVANTA_SMALL_DISK";

inline bool Inside() { return qEnvironmentVariableIsSet(ROOT_VARIABLE); }

// "full" or "room", with a trailing slash; only Inside().
inline QString Folder(const QString& name) { return qEnvironmentVariable(ROOT_VARIABLE) + name + "/"; }

// Fills the file system of folder with one file up to its last byte, but for leave bytes (whole
// pages of 4 KiB: a write that needs more is then taken in part).
inline void Fill(const QString& folder, qint64 leave = 0)
{
    QFile filler(folder + "filler");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last few bytes of the last page, one at a time.
    while (filler.write("f", 1) == 1) {
    }
    if (leave > 0) {
        ASSERT_TRUE(filler.resize(filler.size() - leave));
    }
}

// Runs the current test again inside; its result is this test's.
inline void RunInside()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString root = TestEnv::freshDir(QString("small-disk-") + test->name());
    for (const char* name : {"full", "room"})
        ASSERT_TRUE(QDir().mkpath(root + "/" + name));
    QProcess probe;
    probe.start("unshare", {"-rm", "true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -rm): " << probe.readAllStandardError().toStdString();

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ROOT_VARIABLE, root + "/");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const QString script = "root=$1; shift; mount -t tmpfs -o size=1m,mode=0700 tmpfs \"$root/full\" && "
                           "mount -t tmpfs -o size=1m,mode=0700 tmpfs \"$root/room\" && exec \"$@\"";
    run.start("unshare", {"-rm", "sh", "-c", script, "sh", root, QCoreApplication::applicationFilePath(),
                          QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(run.waitForFinished(120000)) << "the run inside did not end";
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace SmallDisk
