#pragma once
// The downloader's window: it fetches the update description while hidden, asks the operator,
// then shows the versions, the size and the progress of the setup download, checks where the
// setup came from, asks the console to close and starts the setup. It owns the running
// TDownloader, the private folder of the run and the line to the console; window thread only.

#include "downloader/ConsoleLink.h"
#include "downloader/DownloaderConfig.h"
#include "downloader/UpdateInfo.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class TDownloader;
class TPrivateFolderHold;
namespace ctl {
class TBevelLabel;
class TCanvasPanelEx;
class TLedLabel;
} // namespace ctl

enum TDownloadState { dsReady = 0, dsDownloading = 1, dsFailure = 2, dsSuccess = 3, dsInstallation = 4 };

// What the window works with besides its configuration file.
struct TDownloaderFormSetup {
    QString ConfigFile;
    QString DownloadPage;          // shown when a download failed
    QString PrivateBase;           // folder of the run's private folder; empty: the runtime folder
    int ConsoleEndWaitMs = 30000;  // how long the console may take to end before the setup starts
};

class TDownloader_Form : public QWidget {
    Q_OBJECT
public:
    explicit TDownloader_Form(TDownloaderFormSetup setup, QWidget* parent = nullptr);
    ~TDownloader_Form() override;

    static inline const QString WINDOW_TITLE = QStringLiteral("Tessmark - plug-in installation");
    static constexpr int FORM_WIDTH = 355;
    static constexpr int FORM_HEIGHT = 135;

    // False when the window could not start (its message was shown); the program then ends.
    bool Created() const { return m_created; }
    // Starts the hidden phase: the description download 100 ms later.
    void BeginUpdate();

    static QString MaskBuild(const QString& version);

    const TDownloaderConfig& Config() const { return m_config; }
    int DownloadState() const { return m_state; }
    QString StatusText() const;
    QString SizeText() const;
    int ProgressValue() const;
    int ProgressMaximum() const;
    bool Closed() const { return m_closed; }
    TDownloader* Downloader() const { return m_downloader.get(); }
    QString InfoFile() const { return m_infoFile; }
    QString SetupFile() const { return m_setupFile; }
    QString PrivateDir() const;
    int ErrorCode() const { return m_errorCode; }

    QTimer* Show_Timer = nullptr;
    QTimer* Start_Timer = nullptr;

signals:
    // The window has closed; the program ends.
    void Finished();

public slots:
    void Show_TimerTimer();
    void Start_TimerTimer();
    void Start_TBClick();
    void Exit_TBClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void BuildControls();
    void SetDownloadState(int state);
    void ShowUpdateInfo();
    void StartSetupDownload();
    void UpdateInfoReceived(TDownloader* sender);
    void SetupDownloaded(TDownloader* sender);
    void DownloadFailed(TDownloader* sender, int code);
    void DownloadStopped(TDownloader* sender);
    void Fail(int code, const QString& text);
    bool SetupFromUpdateServer() const;
    void InstallSetup();
    QString KeepSetup(); // the text that tells the operator where the setup is
    void WMDownloadProgress(int kind, qint64 value);
    // An empty bar for a download that has not told its length yet.
    void ResetProgress();
    void ReleaseDownloader();
    int Ask(const QString& text, bool yesNo, int type);

    TDownloaderFormSetup m_setup;
    TDownloaderConfig m_config;
    bool m_created = false;
    bool m_isAdmin = false;
    TUpdateInfo m_updateInfo;
    std::unique_ptr<TDownloader> m_downloader;
    std::unique_ptr<QTemporaryDir> m_privateDir;
    std::unique_ptr<TPrivateFolderHold> m_privateHold; // released before the folder goes
    TConsoleLink m_console;
    QString m_infoFile;
    QString m_setupFile;
    int m_errorCode = 0;
    int m_state = dsReady;
    bool m_closePending = false;
    bool m_lengthKnown = false; // the running download's answer announced its length
    bool m_closed = false;

    ctl::TCanvasPanelEx* Top_Panel = nullptr;
    ctl::TCanvasPanelEx* Exit_TB = nullptr;
    ctl::TBevelLabel* NewVer_Label = nullptr;
    ctl::TBevelLabel* OldVer_Label = nullptr;
    ctl::TBevelLabel* Size_Label = nullptr;
    QProgressBar* ProgressBar = nullptr;
    ctl::TCanvasPanelEx* Start_TB = nullptr;
    QLabel* Admin_Label = nullptr;
    ctl::TLedLabel* Admin_Led = nullptr;
    QLabel* Status_Label = nullptr;
};
