#pragma once
// A log window on a fresh data folder, with a clock, a disk and an outside world the test
// controls.

#include "log/LogFileNames.h"
#include "log/LogQueue.h"
#include "log/window/LogListModel.h"
#include "log/window/Log_Form.h"

#include "tests/support/TestClocks.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

struct LogWindowFixture {
    explicit LogWindowFixture(const QString& name, int instance = 1)
        : dataDir(TestEnv::freshDir(name))
        , instance(instance)
    {
        QDir().mkpath(DefaultLogDirName(dataDir, instance));
    }

    TLog_Form& open()
    {
        TLogWindowSetup setup;
        setup.Queue = &queue;
        setup.Props = &props;
        setup.LogIniFile = LogIniFileName(dataDir, instance);
        setup.LogFilterFile = LogFilterFileName(dataDir, instance);
        setup.DefaultLogDir = DefaultLogDirName(dataDir, instance);
        setup.FreeSpace = [this](const QString&) { return freeBytes; };
        setup.StartProgram = [this](const QString& program, const QStringList& args) {
            started = QStringList{program} + args;
            return true;
        };
        setup.OpenFolder = [this](const QString& dir) {
            openedFolder = dir;
            return true;
        };
        setup.LoadWindowRect = [this](const QString& key, const QRect& fallback) {
            rectKeys << key;
            return storedRect.value_or(fallback);
        };
        setup.SaveWindowRect = [this](const QString& key, const QRect& rect) {
            savedRects << qMakePair(key, rect);
        };
        form = std::make_unique<TLog_Form>(std::move(setup));
        form->SetInstance(instance);
        return *form;
    }

    QString logDir() const { return DefaultLogDirName(dataDir, instance); }
    QString dailyFile(const QDate& day) const { return DailyLogFileName(logDir(), instance, day); }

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
    QStringList rectKeys;
    std::optional<QRect> storedRect; // the window's rectangle in the store; none: the default
    QList<QPair<QString, QRect>> savedRects;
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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
