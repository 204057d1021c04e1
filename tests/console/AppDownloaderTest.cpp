// The update launcher: the downloader is started on a fresh configuration file, with the path
// as one argument, and only when it exists.
#include "console/AppDownloader.h"
#include "platform/TickCount.h"
#include "tests/console/ConsoleProcess.h"
#include "tests/support/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A downloader that writes its arguments, one a line, and a copy of the file it was given.
QString StubDownloader(const QString& dir)
{
    // dir must already end in a slash, because file names are appended to it directly.
    const QString path = dir + "fennup";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The quoted "$@" writes one line per argument, so a path with a space stays on one line. The
    // arguments go to args.tmp and are renamed to args only after the copy of "$2", so once args
    // exists, both it and config.xml are complete.
    f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + QFile::encodeName(dir) + "args.tmp\"\n"
            "cp \"$2\" \"" + QFile::encodeName(dir) + "config.xml\"\n"
            "mv \"" + QFile::encodeName(dir) + "args.tmp\" \"" + QFile::encodeName(dir) + "args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Gives up after WaitFor's default of 20 seconds and then returns false.
bool WaitForFile(const QString& path)
{
    return ConsoleProcess::WaitFor([&] { return QFileInfo::exists(path); });
}

// Fixes the tick count for a scope; the destructor hands back an empty source, so later tests
// don't inherit the fixed time.
struct TickAt {
    explicit TickAt(uint64_t ms) { Platform::SetTickSource([ms] { return ms; }); }
    ~TickAt() { Platform::SetTickSource({}); }
};

} // namespace

TEST(AppDownloader, StartsTheDownloaderWithThePathAsOneArgument)
{
    const QString dir = TestEnv::freshDir("launcher");
    // The space is deliberate: a path split at it would reach the stub as two arguments and add a
    // line to args.
    const QString profile = dir + "my profile/";
    ASSERT_TRUE(QDir().mkpath(profile));
    TAppDownloader launcher("brakovel-Orvanta");
    launcher.SetDownloaderExe(StubDownloader(dir));
    launcher.SetProfileDir(profile);
    launcher.SetUpdUrl("https://upd.example/Download/download_orvanta.xml");
    // The tick names the configuration file, so 777 gives 777.xml; it has to be set before Start.
    TickAt tick(777);
    launcher.Start(2);
    EXPECT_EQ(launcher.ConfigFile(), profile + "777.xml");
    EXPECT_EQ(launcher.AppMonIdx(), 2);
    // The stub runs as its own process, so its output may appear only after Start has returned.
    ASSERT_TRUE(WaitForFile(dir + "args"));
    QFile args(dir + "args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()), "-f\n" + profile + "777.xml\n");
    QFile config(dir + "config.xml");
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("<appMonIdx>2</appMonIdx>"));

    // A second start in the same millisecond writes the same name again.
    launcher.SetAppVerHint(1);
    launcher.Start(1);
    EXPECT_EQ(launcher.ConfigFile(), profile + "777.xml");
    EXPECT_TRUE(launcher.ConfigXml().contains("<appVerHint>1</appVerHint>"));
    launcher.Start(1);
    EXPECT_TRUE(launcher.ConfigXml().contains("<appVerHint>1</appVerHint>")) << "the hint stays for the run";
}

TEST(AppDownloader, NothingWithoutTheDownloader)
{
    const QString dir = TestEnv::freshDir("launcher-none");
    TAppDownloader launcher("brakovel-Orvanta");
    launcher.SetDownloaderExe(dir + "fennup");
    launcher.SetProfileDir(dir);
    EXPECT_FALSE(launcher.DownloaderExists());
    launcher.Start(1);
    EXPECT_TRUE(launcher.ConfigFile().isEmpty());
    // The profile folder is this same folder, so a configuration file written despite the missing
    // downloader would be listed here.
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
}
