#pragma once
// The log window: drains the log queue every half second into the instance's daily file and
// a colour-coded list with a display filter, watches the log folder's free space, starts the
// folder housekeeping when a new daily file begins, opens the folder and the outside viewer.
// Created once by the start-up before the console, after it installed the queue as the log sink.

#include "log/DailyLogWriter.h"
#include "log/LogDirThread.h"
#include "log/LogProperties.h"
#include "log/LogQueue.h"
#include "log/LogViewer.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QTimer;
class QToolButton;
class TLogFilter_Form;
class TLogListModel;
class TLogSetting_Frame;

// What the log window works with; tests replace the disk and the outside world (and the clock,
// the desktop and the window position store through their own one seams).
struct TLogWindowSetup {
    TLogQueue* Queue = &LogList();
    TLogProperties* Props = &LogProps();
    QString LogIniFile;
    QString LogFilterFile;
    QString DefaultLogDir;
    TDailyLogWriter::FreeSpace FreeSpace;
    TProgramStarter StartProgram = StartDetachedProgram;
};

// The program's setup for an instance: its files in the user's data folder.
TLogWindowSetup DefaultLogWindowSetup(int instance);

class TLog_Form : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLogButtonFloated = 101;
    static constexpr int kLogButtonClosed = 103;
    // How far the list scrolls sideways, in pixels.
    static constexpr int LogHorizontalExtent = 10000;
    static inline const QString kWindowKey = QStringLiteral("main_log_0");

    explicit TLog_Form(TLogWindowSetup setup, QWidget* parent = nullptr);
    ~TLog_Form() override;

    void EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time);
    void SetLogTimer(bool enabled, int interval);
    void SetInstance(int n);
    int Instance() const { return m_instance; }
    void UpdateViewerButton();
    void UpdateFilterButton();
    bool MatchFilter(const QString& line) const;

    // Takes new settings into the running log (level, folder, colours, viewer).
    void ApplyLogProperties(const TLogProperties& props);
    // The settings dialog's OK: the frame's record becomes the program's and is saved at once.
    bool ConfirmLogSettings();
    // The program's log settings written to the log settings file (at the end of the program):
    // what the operator confirmed, never edits of a cancelled dialog. False when not written.
    bool SaveLogSettings() const;

    bool OutputActive() const { return m_outputActive; }
    QString LogFileName() const { return m_writer.LogFileName(); }
    QString LogViewerExe() const { return m_viewerExe; }
    bool HousekeepingPending() const;
    TLogHousekeeper& Housekeeper() { return m_housekeeper; }
    const QStringList& OldLogFiles() const { return m_oldLogFiles; }

    TLogSetting_Frame* LogSettingFrame;
    TLogFilter_Form* FilterForm;
    TLogListModel* LogModel;
    QListView* LogLB;
    QLabel* LogStatus_Label;
    QToolButton* Start_TB;
    QToolButton* Stop_TB;
    QToolButton* Clear_TB;
    QToolButton* LogDir_TB;
    QToolButton* Quenmark_TB;
    QToolButton* Copy_TB;
    QToolButton* Filter_TB;
    QToolButton* FilterEdit_TB;
    QTimer* Log_Timer;
    QTimer* CheckLog_Timer;
    QTimer* Thread_Timer;

signals:
    // To the main window: kLogButtonClosed when the window closes.
    void LogButton(int code, int value);

public slots:
    void Log_TimerTimer();
    void CheckLog_TimerTimer();
    void Thread_TimerTimer();
    void Start_TBClick();
    void Stop_TBClick();
    void Clear_TBClick();
    void LogDir_TBClick();
    void Quenmark_TBClick();
    void Copy_TBClick();
    void Filter_TBClick();
    void FilterEdit_TBClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOutputActive(bool active);
    void showFileName();

    TLogWindowSetup m_setup;
    TDailyLogWriter m_writer;
    TLogHousekeeper m_housekeeper;
    QStringList m_oldLogFiles;
    QString m_newFileName;
    QString m_viewerExe;
    QString m_shownFileName;
    int m_instance = 1;
    bool m_outputActive = true;
    bool m_shownOnce = false;
    QPointer<TLogSetting_Frame> m_frameGuard;
};
