/*
 * Drives one update run as a chain of events: a timer starts the description download while the
 * window is hidden, the operator's Yes shows the window, and a click or a second timer starts the
 * setup download, which ends in installing, keeping or failing. Both downloads use m_downloader in
 * turn; the handler of each ending event gives it up before it shows a dialog or closes.
 * SetDownloadState keeps status text, button caption and button Tag in step, and the Tag decides
 * whether a click starts or breaks. closeEvent holds the window open for a running download and
 * emits Finished once.
 */
#include "downloader/Downloader_Form.h"

#include "common/MonitorGeometry.h"
#include "controls/BevelLabel.h"
#include "controls/ButtonLooks.h"
#include "controls/CanvasPanelEx.h"
#include "controls/Colour.h"
#include "controls/LedLabel.h"
#include "downloader/DownloadErrors.h"
#include "downloader/Downloader.h"
#include "downloader/MonitorDialog.h"
#include "downloader/PrivateFolders.h"
#include "downloader/UpdateOrigin.h"
#include "downloader/UserRights.h"
#include "downloader/Versions.h"
#include "net/Transfer.h"
#include "platform/ConsoleEndpoint.h"
#include "platform/InstanceMarker.h"
#include "platform/ProgramStart.h"
#include "platform/TickCount.h"
#include "platform/WindowMessages.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

// How one download state appears. The table below is indexed by the values of TDownloadState, so a
// new state needs its row at the same position; breakButton turns the start button into "Break".
struct TStateLook {
    const char* text;
    ctl::TColor colour;
    bool breakButton;
};

// Ready, Downloading, Failure, Success, Installation.
constexpr TStateLook STATE_LOOKS[] = {
    {"Ready", 0xFFFF80, false},   {"Downloading", 0x80FFFF, true}, {"Failure", 0x8080FF, false},
    {"Success", 0x80FF00, false}, {"Installation", 0x80FF00, false},
};

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 16);
    return label;
}

ctl::TBevelLabel* MakeValue(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* label = new ctl::TBevelLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 18);
    // Light on the label's black face, so that the values read.
    label->setFontColor(ctl::clWhite);
    return label;
}

// Gives a button its hover, pressed and released looks. The Tag is read at each event, not once
// here, because SetDownloadState changes it later. With leftOnly, the other mouse buttons leave
// the pressed look alone. The button is also the context object, so the connections end with it.
void ConnectButtonLooks(ctl::TCanvasPanelEx* button, bool leftOnly)
{
    using ctl::TOwnControl;
    // While the start button shows "Break" its look stays as it is.
    auto idle = [button] { return button->Tag() == 0; };
    QObject::connect(button, &TOwnControl::OnMouseEnter, button, [=](TOwnControl* b) {
        if (idle()) {
            ctl::SetBtnHoverLook(b);
            b->unsetCursor();
        }
    });
    QObject::connect(button, &TOwnControl::OnMouseLeave, button, [=](TOwnControl* b) {
        if (idle()) {
            ctl::SetBtnNormalLook(b);
            b->unsetCursor();
        }
    });
    QObject::connect(button, &TOwnControl::OnMouseDown, button, [=](TOwnControl* b, Qt::MouseButton mb, QPoint) {
        if (idle() && (!leftOnly || mb == Qt::LeftButton))
            ctl::SetBtnPressedLook(b);
    });
    QObject::connect(button, &TOwnControl::OnMouseUp, button, [=](TOwnControl* b, Qt::MouseButton mb, QPoint) {
        if (idle() && (!leftOnly || mb == Qt::LeftButton))
            ctl::SetBtnReleasedLook(b);
    });
}

// Makes a reason fit to start a sentence: "the file" becomes "The file". An empty text is returned
// as it is, since it has no first character to replace.
QString UpperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

TDownloader_Form::TDownloader_Form(TDownloaderFormSetup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup))
{
    FormCreate();
}

// The downloader is destroyed before the files whose paths it was given. The private folder
// follows with the members, unless setAutoRemove(false) was called on it.
TDownloader_Form::~TDownloader_Form()
{
    m_downloader.reset();
    if (!m_infoFile.isEmpty())
        QFile::remove(m_infoFile);
}

// Builds the window, then checks what the run needs. Each early return has shown its message and
// leaves m_created false, so BeginUpdate does nothing and RunDownloader ends with status 1.
void TDownloader_Form::FormCreate()
{
    setWindowTitle(WINDOW_TITLE);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(FORM_WIDTH, FORM_HEIGHT);
    BuildControls();

    Show_Timer = new QTimer(this);
    Show_Timer->setInterval(100);
    Show_Timer->setSingleShot(true);
    connect(Show_Timer, &QTimer::timeout, this, &TDownloader_Form::Show_TimerTimer);
    Start_Timer = new QTimer(this);
    Start_Timer->setInterval(500);
    Start_Timer->setSingleShot(true);
    connect(Start_Timer, &QTimer::timeout, this, &TDownloader_Form::Start_TimerTimer);

    m_isAdmin = IsUserElevated();
    ProgressBar->setValue(0);
    m_config = TDownloaderConfig();
    if (!ReadDownloaderConfig(m_setup.ConfigFile, m_config)) {
        Ask(QStringLiteral("read configuration failed"), false, static_cast<int>(ctl::TMsgDlgType::mtError));
        return;
    }
    if (!TTransfer::TlsAvailable()) {
        Ask(QStringLiteral("SSL initialization failed"), false, static_cast<int>(ctl::TMsgDlgType::mtError));
        return;
    }
    // An empty PrivateBase selects the runtime directory. The sweep for ended runs comes before
    // this run's own folder is created there, so it cannot meet that folder.
    const QString base = m_setup.PrivateBase.isEmpty() ? Platform::RuntimeDirectory() : m_setup.PrivateBase;
    // What an earlier run left for its setup goes once that setup has ended.
    RemoveEndedPrivateFolders(base);
    // A folder of our own for the run (mode 0700), so nobody else can place or swap our files.
    m_privateDir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QString::fromLatin1(PRIVATE_FOLDER_PATTERN)));
    if (m_privateDir->isValid())
        m_privateHold = std::make_unique<TPrivateFolderHold>(m_privateDir->path());
    if (!m_privateDir->isValid()) {
        Ask(QStringLiteral("The private download folder could not be created: ") + m_privateDir->errorString(),
            false, static_cast<int>(ctl::TMsgDlgType::mtError));
        return;
    }
    // The name is set only here, so after an earlier return closeEvent and the destructor have no
    // description file to remove.
    m_infoFile = m_privateDir->filePath(QString::number(Platform::TickCountMs()) + QStringLiteral("_fennup.xml"));
    // The description's download shows no progress.
    m_downloader = std::make_unique<TDownloader>(m_config.AppName, m_config.UpdUrl, m_infoFile, m_config.CurrVersion,
                                                 m_privateDir->path());
    // Failure and stop share their handlers with the setup download; the handler for success is
    // what tells the two downloads apart.
    connect(m_downloader.get(), &TDownloader::OnDownloaded, this, &TDownloader_Form::UpdateInfoReceived);
    connect(m_downloader.get(), &TDownloader::OnDownloadError, this, &TDownloader_Form::DownloadFailed);
    connect(m_downloader.get(), &TDownloader::OnStopped, this, &TDownloader_Form::DownloadStopped);
    Top_Panel->setCaption(m_config.AppName + QStringLiteral(" Download"));
    m_created = true;
}

void TDownloader_Form::BuildControls()
{
    setAutoFillBackground(true);
    Top_Panel = new ctl::TCanvasPanelEx(this);
    Top_Panel->setObjectName(QStringLiteral("Top_Panel"));
    Top_Panel->setGeometry(0, 0, FORM_WIDTH, 28);
    Top_Panel->setFontColor(49407);
    Top_Panel->SetHitTest(ctl::THitTest::htForm);
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    Top_Panel->setFont(titleFont);

    Exit_TB = new ctl::TCanvasPanelEx(Top_Panel);
    Exit_TB->setObjectName(QStringLiteral("Exit_TB"));
    // Relative to Top_Panel, its parent: x is 355 - 28 = 327, and with a width of 24 the button
    // ends 4 pixels before the right edge.
    Exit_TB->setGeometry(FORM_WIDTH - 28, 3, 24, 22);
    Exit_TB->setCaption(QStringLiteral("X"));
    Exit_TB->setToolTip(QStringLiteral("Exit"));
    ConnectButtonLooks(Exit_TB, false);
    connect(Exit_TB, &ctl::TOwnControl::OnClick, this, [this] { Exit_TBClick(); });

    MakeLabel(this, QStringLiteral("Version new"), 8, 36, 90);
    MakeLabel(this, QStringLiteral("current"), 8, 56, 90);
    MakeLabel(this, QStringLiteral("Size [bytes]"), 8, 76, 90);
    NewVer_Label = MakeValue(this, QStringLiteral("NewVer_Label"), 100, 35, 140);
    OldVer_Label = MakeValue(this, QStringLiteral("OldVer_Label"), 100, 55, 140);
    Size_Label = MakeValue(this, QStringLiteral("Size_Label"), 100, 75, 140);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(8, 97, 245, 23);
    ProgressBar->setTextVisible(false);
    ProgressBar->setMaximum(100);

    Start_TB = new ctl::TCanvasPanelEx(this);
    Start_TB->setObjectName(QStringLiteral("Start_TB"));
    Start_TB->setGeometry(252, 35, 95, 27);
    Start_TB->setCursor(Qt::PointingHandCursor);
    ConnectButtonLooks(Start_TB, true);
    connect(Start_TB, &ctl::TOwnControl::OnClick, this, [this] { Start_TBClick(); });

    Admin_Label = MakeLabel(this, QStringLiteral("Root"), 262, 100, 30);
    Admin_Led = new ctl::TLedLabel(this);
    Admin_Led->LedColor().setLlColor(ctl::TColorLed::lcdGreen);
    // QRect::right() is the last column inside the rectangle: 262 + 30 - 1 = 291, so the lamp
    // starts at 296.
    Admin_Led->setGeometry(Admin_Label->geometry().right() + 5, 102, 12, 12);

    Status_Label = new QLabel(this);
    Status_Label->setObjectName(QStringLiteral("Status_Label"));
    Status_Label->setGeometry(200, 118, 150, 16);
    Status_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = Status_Label->font();
    bold.setBold(true);
    Status_Label->setFont(bold);
    // Comes last because SetDownloadState writes to Status_Label and Start_TB, which must exist by
    // then.
    SetDownloadState(dsReady);
}

// Shows a message on the configured monitor and returns the dialog's result. Callers of a Yes/No
// question take 1 as Yes and anything else as No; for a plain message they ignore the result.
int TDownloader_Form::Ask(const QString& text, bool yesNo, int type)
{
    return ShowOwnMsgDlgOnMonitor(static_cast<ctl::TMsgDlgType>(type), m_config.AppName, text,
                                  yesNo ? QStringLiteral("Yes") : QStringLiteral("OK"),
                                  yesNo ? QStringLiteral("No") : QString(), QString(), 0, 0, -1, 1,
                                  m_config.AppMonIdx);
}

QString TDownloader_Form::MaskBuild(const QString& version)
{
    const qsizetype dot = version.lastIndexOf('.');
    return dot < 0 ? version : version.left(dot + 1) + QStringLiteral("xxxx");
}

QString TDownloader_Form::StatusText() const
{
    return Status_Label->text();
}

QString TDownloader_Form::SizeText() const
{
    return Size_Label->Caption();
}

int TDownloader_Form::ProgressValue() const
{
    return ProgressBar->value();
}

int TDownloader_Form::ProgressMaximum() const
{
    return ProgressBar->maximum();
}

QString TDownloader_Form::PrivateDir() const
{
    return m_privateDir ? m_privateDir->path() : QString();
}

// The state indexes STATE_LOOKS and must be one of TDownloadState's values. For dsFailure,
// m_errorCode has to be set beforehand, as the text includes it: code 404 reads "Failure (404)".
void TDownloader_Form::SetDownloadState(int state)
{
    m_state = state;
    const TStateLook& look = STATE_LOOKS[state];
    QString text = QString::fromLatin1(look.text);
    if (state == dsFailure)
        text += QStringLiteral(" (") + QString::number(m_errorCode) + ')';
    Status_Label->setText(text);
    QPalette palette = Status_Label->palette();
    palette.setColor(QPalette::WindowText, ctl::toQColor(look.colour));
    Status_Label->setPalette(palette);
    Start_TB->setCaption(look.breakButton ? QStringLiteral("Break") : QStringLiteral("Download"));
    Start_TB->setTag(look.breakButton ? 1 : 0);
    // A state other than dsDownloading cancels a pending automatic start. The null test is needed
    // because BuildControls sets the first state before FormCreate has made the timer.
    if (state != dsDownloading && Start_Timer)
        Start_Timer->stop();
}

void TDownloader_Form::BeginUpdate()
{
    if (m_created)
        Show_Timer->start();
}

void TDownloader_Form::Show_TimerTimer()
{
    Show_Timer->stop();
    hide();
    if (m_downloader)
        m_downloader->DownloadInfo();
}

// Gives up ownership at once but leaves the deletion to the event loop, so the sender outlives its
// own signal. With m_downloader null, closeEvent no longer sees a running download and
// StartSetupDownload may create a new one.
void TDownloader_Form::ReleaseDownloader()
{
    // The event that brought us here was fired by the downloader itself.
    if (m_downloader)
        m_downloader.release()->deleteLater();
}

void TDownloader_Form::UpdateInfoReceived(TDownloader* sender)
{
    SetDownloadState(dsReady);
    // Both answers are taken from the sender before it is released; the later steps work with the
    // copy in m_updateInfo.
    const bool newer = sender->CheckNewVersion();
    m_updateInfo = sender->GetUpdateInfo();
    ReleaseDownloader();
    if (!newer) {
        // AppVerHint only decides whether the operator is told; the window closes either way.
        if (m_config.AppVerHint)
            Ask(QStringLiteral("There is no new version available!"), false, static_cast<int>(ctl::TMsgDlgType::mtConfirmation));
        close();
        return;
    }
    if (Ask(QStringLiteral("A new version is available - do you want to install it?"), true,
            static_cast<int>(ctl::TMsgDlgType::mtConfirmation)) != 1) {
        close();
        return;
    }
    // The console is asked to close only once the setup is here and checked (InstallSetup).
    move(CenterOnMonitor(m_config.AppMonIdx, FORM_WIDTH, FORM_HEIGHT));
    showNormal();
    Admin_Led->setLedOn(m_isAdmin);
    ShowUpdateInfo();
    SetDownloadState(dsReady);
    // Has to follow SetDownloadState(dsReady), which stops this timer. The operator then has 500
    // ms before the download starts by itself.
    if (m_config.AutoStart)
        Start_Timer->start();
}

void TDownloader_Form::ShowUpdateInfo()
{
    NewVer_Label->setCaption(MaskBuild(m_updateInfo.Version));
    OldVer_Label->setCaption(MaskBuild(m_updateInfo.CurrVersion));
    Top_Panel->setCaption(m_updateInfo.AppName + QStringLiteral(" Download"));
    Size_Label->setCaption(FormatDigitGroups(QString::number(m_updateInfo.Size), 3, '.'));
}

void TDownloader_Form::Start_TimerTimer()
{
    Start_Timer->stop();
    StartSetupDownload();
}

// One button with two meanings: Tag 1 breaks the running download, Tag 0 starts one. The Break
// branch returns even when nothing is running, so such a click never starts a download.
void TDownloader_Form::Start_TBClick()
{
    if (Start_TB->Tag() == 1) {
        // Break: progress is ignored from now on; the next wait tick ends the download.
        if (m_downloader && m_downloader->Running()) {
            // The disabled window is the flag that WMDownloadProgress tests; DownloadStopped
            // enables it again.
            setEnabled(false);
            m_downloader->SetBreak();
        }
        return;
    }
    StartSetupDownload();
}

void TDownloader_Form::Exit_TBClick()
{
    close();
}

// Requires a plain file name and an address of the same origin as the configured UpdUrl. URL and
// FileName are joined without a separator, so a slash between them has to come from the
// description. Asked before the download and again before the start.
bool TDownloader_Form::SetupFromUpdateServer() const
{
    return IsPlainFileName(m_updateInfo.FileName) &&
           SameUpdateOrigin(m_config.UpdUrl, m_updateInfo.URL + m_updateInfo.FileName);
}

void TDownloader_Form::StartSetupDownload()
{
    // The button and Start_Timer both lead here; whichever comes second finds the download running
    // and changes nothing.
    if (m_downloader && m_downloader->Running())
        return;
    ctl::SetBtnReleasedLook(Start_TB);
    // Checked before a downloader is created, so no request is made for a refused setup.
    if (!SetupFromUpdateServer()) {
        Fail(DownloadError::OriginRefused,
             QStringLiteral("The setup program is not offered by the update server - it is not downloaded."));
        return;
    }
    m_downloader = std::make_unique<TDownloader>(m_updateInfo.AppName, m_updateInfo.URL, m_updateInfo.FileName,
                                                 QString(), m_privateDir->path());
    // Queued: the progress is shown after what the window is handling now, never inside it.
    connect(m_downloader.get(), &TDownloader::OnDownloadProgress, this, &TDownloader_Form::WMDownloadProgress,
            Qt::QueuedConnection);
    connect(m_downloader.get(), &TDownloader::OnDownloaded, this, &TDownloader_Form::SetupDownloaded);
    connect(m_downloader.get(), &TDownloader::OnDownloadError, this, &TDownloader_Form::DownloadFailed);
    connect(m_downloader.get(), &TDownloader::OnStopped, this, &TDownloader_Form::DownloadStopped);
    // Bar and state are set before DownloadSetup, so an ending event raised during that call would
    // not be overwritten by "Downloading".
    ResetProgress();
    SetDownloadState(dsDownloading);
    m_downloader->DownloadSetup();
}

// Returns the window to its state before the download. The downloader is released first, so that
// the close postponed by closeEvent finds nothing running and is accepted this time.
void TDownloader_Form::DownloadStopped(TDownloader*)
{
    ReleaseDownloader();
    ResetProgress();
    SetDownloadState(dsReady);
    setEnabled(true);
    if (m_closePending)
        close();
}

void TDownloader_Form::SetupDownloaded(TDownloader* sender)
{
    // Path and size are copied before the release; the size the downloader reports replaces the
    // one from the description.
    m_setupFile = sender->LocalFile();
    m_updateInfo.Size = sender->GetUpdateInfo().Size;
    Size_Label->setCaption(FormatDigitGroups(QString::number(m_updateInfo.Size), 3, '.'));
    ReleaseDownloader();
    SetDownloadState(dsSuccess);
    if (!QFileInfo(m_setupFile).isFile())
        return;
    // The setup is started only with both AppSetup and AutoStart set. Otherwise it is kept, the
    // operator is told where, and the window stays open.
    if (!m_config.AppSetup || !m_config.AutoStart) {
        Ask(KeepSetup(), false, static_cast<int>(ctl::TMsgDlgType::mtInformation));
        return;
    }
    if (!SetupFromUpdateServer()) {
        Fail(DownloadError::OriginRefused, QStringLiteral("The setup program did not come from the update server - it is not started."));
        return;
    }
    InstallSetup();
}

void TDownloader_Form::InstallSetup()
{
    // With AppHwnd 0, or when the console cannot be reached, the question and the wait are skipped
    // and the setup starts directly.
    if (m_config.AppHwnd != 0 && m_console.Connect(m_config.AppEndpoint)) {
        if (Ask(QStringLiteral("The current application has to be closed - are you sure?"), true,
                static_cast<int>(ctl::TMsgDlgType::mtConfirmation)) != 1) {
            Ask(KeepSetup(), false, static_cast<int>(ctl::TMsgDlgType::mtInformation));
            close();
            return;
        }
        // Bit 0 of Flags chooses the message: Flags 3 gives 3 & 1 = 1 and UM_CLOSE_FOR_UPDATE,
        // Flags 2 gives 0 and the ordinary close message.
        const int message = (m_config.Flags & 1) ? UM_CLOSE_FOR_UPDATE : Platform::WM_CLOSE_MESSAGE;
        // There is a wait only if the request went out, and it is bounded by ConsoleEndWaitMs, by
        // default 30 seconds.
        if (m_console.RequestClose(message, m_config.CloseToken))
            m_console.WaitForEnd(m_setup.ConsoleEndWaitMs);
    }
    SetDownloadState(dsInstallation);
    const QString program = QFileInfo(m_setupFile).absoluteFilePath();
    // The owner needs the execute right before StartProgram can run the file; group and others get
    // no rights, which is mode 0700.
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qint64 pid = 0;
    if (!Platform::StartProgram(program, {}, {}, &pid)) {
        // KeepSetup runs while the argument is built, before Fail clears m_setupFile, so the
        // message still names the kept file.
        Fail(DownloadError::SetupStartFailed, QStringLiteral("The setup program could not be started.\n") + KeepSetup());
        return;
    }
    // The setup may still be reading its file after we end: the folder stays until a later run
    // finds the setup ended.
    NoteSetupProcess(m_privateDir->path(), pid);
    m_privateDir->setAutoRemove(false);
    // With the name empty, closeEvent and the destructor leave the description in the folder as
    // well.
    m_infoFile.clear();
    close();
}

// More than a text: it records the setup as kept and stops QTemporaryDir from deleting the folder.
// Call it while m_setupFile is still set, and before the window goes.
QString TDownloader_Form::KeepSetup()
{
    // The operator may start it by hand: it stays where this text says, and later runs leave it.
    const QString path = QFileInfo(m_setupFile).absoluteFilePath();
    NoteSetupKept(m_privateDir->path(), path);
    m_privateDir->setAutoRemove(false);
    return QStringLiteral("The setup program was not started; it is kept as\n") + path;
}

// The common end of all failures after the window was created. The code is stored before
// SetDownloadState, which prints it. It closes the window itself, so callers return right after
// it.
void TDownloader_Form::Fail(int code, const QString& text)
{
    m_setupFile.clear();
    m_errorCode = code;
    // Nothing of the setup arrived that counts: the bar says so while the operator reads why.
    ResetProgress();
    SetDownloadState(dsFailure);
    Ask(QStringLiteral("Error - Download failure! (") + QString::number(code) + QStringLiteral(")\n") + text, false,
        static_cast<int>(ctl::TMsgDlgType::mtError));
    close();
}

void TDownloader_Form::DownloadFailed(TDownloader* sender, int code)
{
    // The reason first: a refused certificate and a missing file must not read alike.
    const QString reason = sender ? sender->Reason() : QString();
    ReleaseDownloader();
    Fail(code, (reason.isEmpty() ? QString() : UpperFirst(reason) + '\n') +
                   QStringLiteral("Please try to do download directly from ") + m_setup.DownloadPage);
}

// Kind 2 brings the whole length and sets the bar's scale, kind 1 the bytes received so far.
// Events still queued after a break or a postponed close find the window disabled and are dropped.
void TDownloader_Form::WMDownloadProgress(int kind, qint64 value)
{
    if (!isEnabled())
        return;
    // The bar counts in KiB above 2 GiB, as its range is an int.
    const int shift = ProgressBar->property("shift").toInt();
    if (kind == 1) {
        // Bytes mean nothing to the bar before the answer has told the whole length.
        if (!m_lengthKnown)
            return;
        // The minimum is taken in 64 bits, so the cast to int cannot overflow and the bar never
        // passes its end.
        ProgressBar->setValue(static_cast<int>(std::min<qint64>(value >> shift, ProgressBar->maximum())));
    } else if (kind == 2) {
        // 3 GiB is 3221225472, above the int limit of 2147483647, so the shift is 10 and the
        // maximum 3145728. A position of 1610612736 bytes then becomes 1572864, half the bar.
        const int newShift = value > std::numeric_limits<int>::max() ? 10 : 0;
        ProgressBar->setProperty("shift", newShift);
        ProgressBar->setMinimum(0);
        // An empty file has no steps: a range of 0..0 would make the bar a busy indicator.
        ProgressBar->setMaximum(std::max(1, static_cast<int>(value >> newShift)));
        m_lengthKnown = true;
        Size_Label->setCaption(FormatDigitGroups(QString::number(value), 3, '.'));
    }
}

// Clears the scale as well as the value; otherwise the shift of a large file would still apply
// when the next download begins.
void TDownloader_Form::ResetProgress()
{
    m_lengthKnown = false;
    ProgressBar->setProperty("shift", 0);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
}

// Accepts the close unless a download is running; then the event is ignored and DownloadStopped
// calls close() again once the downloader has stopped.
void TDownloader_Form::closeEvent(QCloseEvent* event)
{
    if (m_downloader && m_downloader->Running()) {
        // Closed during a download: it ends at its next wait tick, then the window closes.
        m_closePending = true;
        setEnabled(false);
        m_downloader->SetBreak();
        event->ignore();
        return;
    }
    if (!m_infoFile.isEmpty())
        QFile::remove(m_infoFile);
    event->accept();
    // The window can be closed more than once, but Finished is emitted for the first accepted
    // close only.
    if (!m_closed) {
        m_closed = true;
        emit Finished();
    }
}
