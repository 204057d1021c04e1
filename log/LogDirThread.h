#pragma once
// The log folder housekeeping: one pass keeps the number and the age of the instance's daily
// files and archives within the settings and packs the earlier daily files into archives of
// their own. Runs in a thread of its own at a low priority; started by the log window once per
// new daily file, asked to stop and joined when its owner goes. Touches only the instance's
// own file names, never the daily file being written, never a symbolic link.

#include "log/LogProperties.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <stop_token>
#include <thread>

// Writes a new archive zipName (replacing one of that name) holding fileName under its bare name.
bool ZipLogFile(const QString& zipName, const QString& fileName);

// One pass in the folder of fileName (the daily file just created); files: the instance's
// daily files that were there before it. Stops between files when asked to.
void RunLogDirPass(const TLogProperties& props, const QString& fileName, const QStringList& files,
                   const QDateTime& now, std::stop_token stop = {});

class TLogDirThread {
public:
    // The pass runs against the wall clock's time when it starts.
    TLogDirThread(TLogProperties props, QString fileName, QStringList files);
    ~TLogDirThread(); // asks the pass to stop and waits for it

    TLogDirThread(const TLogDirThread&) = delete;
    TLogDirThread& operator=(const TLogDirThread&) = delete;

    void Start();
    bool Finished() const;
    void Join();

private:
    TLogProperties m_props;
    QString m_fileName;
    QStringList m_files;
    std::atomic<bool> m_finished{false};
    std::jthread m_thread;
};

// Starts a pass unless the previous one still runs (then this day gets none).
class TLogHousekeeper {
public:

    bool StartPass(const TLogProperties& props, const QString& fileName, const QStringList& files);
    bool Running() const { return m_thread && !m_thread->Finished(); }
    // Waits for a running pass (tests; the destructor stops it instead).
    void Wait();

private:
    std::unique_ptr<TLogDirThread> m_thread;
};
