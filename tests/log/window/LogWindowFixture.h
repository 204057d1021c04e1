/*
 * The constructor makes the log folder and installs the process-wide hooks, open() builds the form
 * over the fixture's own queue and settings, and the destructor takes the form down before the
 * hooks. Tests change the public members between calls to move the outside world. To restart the
 * window, a test resets the form and calls open() again on the same folder.
 */
#pragma once
// A log window on a fresh data folder, with a clock, a disk and an outside world the test
// controls: the program's window position store on a registry file of the fixture's own, and
// the desktop's handler recording what it was asked to open.

#include "common/AppEnv.h"
#include "log/LogFileNames.h"
#include "log/LogQueue.h"
#include "log/window/LogListModel.h"
#include "log/window/Log_Form.h"

#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"
#include "platform/DesktopOpen.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

struct LogWindowFixture {
    explicit LogWindowFixture(const QString& name, int instance = 1)
        : dataDir(TestEnv::freshDir(name))
        , instance(instance)
    {
        // Made before the window exists, so a test can put older log files there first.
        QDir().mkpath(DefaultLogDirName(dataDir, instance));
        Platform::SetRegistryFile(dataDir + "/registry.ini");
        Platform::SetDesktopOpener([this](const QUrl& url) {
            openedFolder = url.toLocalFile();
            return true;
        });
    }
    ~LogWindowFixture()
    {
        // The window goes first, since it still writes waiting lines and may use the hooks while
        // it is being destroyed.
        form.reset();
        Platform::SetDesktopOpener({});
        Platform::SetRegistryFile({});
    }
    // The callbacks hold this fixture's address, so a copy would leave them pointing at the first
    // one.
    LogWindowFixture(const LogWindowFixture&) = delete;
    LogWindowFixture& operator=(const LogWindowFixture&) = delete;

    TLog_Form& open()
    {
        TLogWindowSetup setup;
        setup.Queue = &queue;
        setup.Props = &props;
        setup.LogIniFile = LogIniFileName(dataDir, instance);
        setup.LogFilterFile = LogFilterFileName(dataDir, instance);
        setup.DefaultLogDir = DefaultLogDirName(dataDir, instance);
        // Read anew at each call, so a test can fill the disk after the window is open.
        setup.FreeSpace = [this](const QString&) { return freeBytes; };
        setup.StartProgram = [this](const QString& program, const QStringList& args) {
            started = QStringList{program} + args;
            return true;
        };
        // The new form is built before an old one is released, so reset the form first when one
        // must be gone. That also ends references returned earlier.
        form = std::make_unique<TLog_Form>(std::move(setup));
        form->SetInstance(instance);
        return *form;
    }

    QString logDir() const { return DefaultLogDirName(dataDir, instance); }
    QString dailyFile(const QDate& day) const { return DailyLogFileName(logDir(), instance, day); }
    // The window's rectangle in the position store; none when nothing is stored.
    static std::optional<QRect> storedRect()
    {
        int top = 0, left = 0, width = 0, height = 0;
        if (!LoadWindowRect(TLog_Form::kWindowKey, top, left, width, height))
            return std::nullopt;
        // The store takes top before left, QRect takes left before top.
        return QRect(left, top, width, height);
    }
    static void storeRect(const QRect& r) { SaveWindowRect(TLog_Form::kWindowKey, r.top(), r.left(), r.width(), r.height()); }

    QStringList rows() const;

    QString dataDir;
    int instance;
    TLogQueue queue;
    TLogProperties props;
    QDateTime now{QDate(2024, 5, 31), QTime(10, 0, 0, 0)};
    TTestWallClock wallClock{[this] { return now; }}; // outlives the window
    qint64 freeBytes = 100LL * 1024 * 1024 * 1024;
    QStringList started;
    QString openedFolder;
    std::unique_ptr<TLog_Form> form;
};

inline QStringList LogWindowFixture::rows() const
{
    QStringList list;
    for (int r = 0; r < form->LogModel->rowCount(); ++r)
        list << form->LogModel->index(r).data().toString();
    return list;
}

inline QByteArray readLogFile(const QString& name)
{
    QFile f(name);
    // An absent file gives a text of its own, so it can't pass for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
