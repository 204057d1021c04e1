#pragma once
// Appends formatted lines to the instance's daily log file, switching files when the day
// changes, and keeps the file output off while the log folder's disk is nearly full; system and
// error lines (a failed save, the stop) still go in then, as long as the file takes them.
// Owned by the log window; used from the GUI thread only.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDailyLogWriter {
public:
    // Free bytes of the disk that holds a folder; negative when unknown.
    using FreeSpace = std::function<qint64(const QString& dir)>;

    // Below this much free space the file output stops.
    static constexpr qint64 kMinFreeBytes = 2LL * 1024 * 1024 * 1024;

    explicit TDailyLogWriter(FreeSpace freeSpace = {});
    ~TDailyLogWriter();

    void SetInstance(int instance) { m_instance = instance; }
    // Ends with "/"; takes effect with the next line.
    void SetLogPath(const QString& logPath);
    QString LogPath() const { return m_logPath; }

    // Appends one line (with its line end) to the file of the present day. False when the
    // file cannot be created or written. While the file output is off for want of space, only a
    // line that must leave a trace (mustReach) is written.
    bool WriteLine(const QByteArray& fileLine, bool mustReach = false);
    // Appends the text (whole lines with their line ends) in one write, whatever the file output's
    // state: the caller has left out what must not go in. An empty text opens the day's file
    // only. False when the file cannot be created or written.
    bool WriteText(const QByteArray& text);
    // The lines of this level leave a trace in the file even while the disk is nearly full.
    static bool MustReachFile(int level);

    // The disk check tick.
    void CheckDiskSpace();

    QString LogFileName() const { return m_logFileName; }
    bool FileActive() const { return m_fileActive; }
    // The wall clock's present time (the day of the file and of the lines).
    QDateTime Now() const;

    // A daily file was created since the last call: the own daily files that were in the
    // folder just before it (for the housekeeping pass).
    struct TNewDailyFile {
        QString FileName;
        QStringList OldLogFiles;
    };
    std::optional<TNewDailyFile> TakeNewDailyFile();

private:
    bool openFor(const QString& fileName);
    QStringList ownDailyFiles() const;

    FreeSpace m_freeSpace;
    int m_instance = 1;
    QString m_logPath;
    QString m_logFileName;
    std::unique_ptr<QFile> m_file;
    bool m_fileActive = true;
    std::optional<TNewDailyFile> m_newFile;
};
