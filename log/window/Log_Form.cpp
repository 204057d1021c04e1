/*
 * Shows the running log and drives its writing. Lines wait in the queue until a tick of Log_Timer
 * drains them through the writer; the same pass yields the lines for the list, which the freeze
 * state and the filters then thin out. The record behind m_setup.Props is read by the tick, the
 * housekeeping and the save, and ApplyLogProperties replaces it and passes parts of it on. The
 * constructor loads the settings but leaves Log_Timer stopped until SetLogTimer starts it. Closing
 * merely hides the window, so its timers run on.
 */
#include "log/window/Log_Form.h"

#include "common/AppEnv.h"
#include "common/PathShorten.h"
#include "controls/DialogSeam.h"
#include "controls/WorkAreaFit.h"
#include "log/LogDrain.h"
#include "log/LogFileNames.h"
#include "log/window/InstanceCaption.h"
#include "log/window/LogFilter_Form.h"
#include "log/window/LogListModel.h"
#include "log/window/LogSetting_Frame.h"
#include "log/window/LogToolButton.h"
#include "log/window/LogUiSeam.h"
#include "platform/DesktopOpen.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kStatusWidth = 500;
const QRect kDefaultRect(80, 50, 500, 400);


// The timer is returned stopped and belongs to parent.
QTimer* timer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(interval);
    return t;
}

} // namespace

// Fills in the three names that depend on the instance; the other members keep their defaults.
TLogWindowSetup DefaultLogWindowSetup(int instance)
{
    const QString dataDir = GetAppDataDir();
    TLogWindowSetup setup;
    setup.LogIniFile = LogIniFileName(dataDir, instance);
    setup.LogFilterFile = LogFilterFileName(dataDir, instance);
    setup.DefaultLogDir = DefaultLogDirName(dataDir, instance);
    return setup;
}

// LogSettingFrame gets no parent because the settings dialog may take it onto its page.
// m_frameGuard follows its lifetime, so the destructor can tell whether it still has to delete it.
TLog_Form::TLog_Form(TLogWindowSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , LogSettingFrame(new TLogSetting_Frame(nullptr))
    , FilterForm(new TLogFilter_Form(this))
    , LogModel(new TLogListModel(this))
    , LogLB(new QListView(this))
    , LogStatus_Label(new QLabel(this))
    , Start_TB(MakeLogToolButton(this, "Start_TB", QStringLiteral("Continue Log-Output"), QStyle::SP_MediaPlay))
    , Stop_TB(MakeLogToolButton(this, "Stop_TB", QStringLiteral("Freeze Log-Output"), QStyle::SP_MediaPause))
    , Clear_TB(MakeLogToolButton(this, "Clear_TB", QStringLiteral("Clear"), QStyle::SP_DialogResetButton))
    , LogDir_TB(MakeLogToolButton(this, "LogDir_TB", QStringLiteral("Open Log-Directory"), QStyle::SP_DirOpenIcon))
    , Quenmark_TB(MakeLogToolButton(this, "Quenmark_TB", QStringLiteral("Open Logfile with Quenmark"),
                             QStyle::SP_FileDialogContentsView))
    , Copy_TB(MakeLogToolButton(this, "Copy_TB", QStringLiteral("copy selected line"), QStyle::SP_FileDialogDetailedView))
    , Filter_TB(MakeLogToolButton(this, "Filter_TB", QStringLiteral("Filter On/Off"), QStyle::SP_FileDialogListView))
    , FilterEdit_TB(MakeLogToolButton(this, "FilterEdit_TB", QStringLiteral("Filter Edit"), QStyle::SP_FileDialogInfoView))
    , Log_Timer(timer(this, "Log_Timer", 500))
    , CheckLog_Timer(timer(this, "CheckLog_Timer", 1000))
    , Thread_Timer(timer(this, "Thread_Timer", 500))
    , m_setup(std::move(setup))
    , m_writer(m_setup.FreeSpace)
    , m_frameGuard(LogSettingFrame)
{
    setObjectName(QStringLiteral("frm_log"));
    LogStatus_Label->setTextFormat(Qt::PlainText); // a file name, never markup
    setWindowTitle(QStringLiteral("Log"));
    setMinimumWidth(350);

    for (QToolButton* b : {Start_TB, Stop_TB, Filter_TB})
        b->setCheckable(true);
    // Auto-exclusive buttons with the same parent release each other, which makes Start_TB and
    // Stop_TB a pair. Filter_TB is left out and toggles on its own.
    Start_TB->setAutoExclusive(true);
    Stop_TB->setAutoExclusive(true);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("Top_Panel"));
    top->setSpacing(2);
    for (QToolButton* b : {Start_TB, Stop_TB, Clear_TB}) top->addWidget(b);
    top->addSpacing(8);
    for (QToolButton* b : {LogDir_TB, Quenmark_TB, Copy_TB}) top->addWidget(b);
    top->addSpacing(8);
    for (QToolButton* b : {Filter_TB, FilterEdit_TB}) top->addWidget(b);
    top->addStretch();

    LogLB->setObjectName(QStringLiteral("LogLB"));
    LogLB->setModel(LogModel);
    LogLB->setUniformItemSizes(true);
    LogLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LogLB->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(8);
    LogLB->setFont(font);
    // One row size for all rows keeps the list fast with thousands of rows; its width is the
    // sideways extent the list scrolls over, so a long line is scrolled to, not cut.
    LogLB->setTextElideMode(Qt::ElideNone);
    LogLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LogModel->SetRowSize(QSize(LogHorizontalExtent, QFontMetrics(font).height() + 2));
    // Fixed colours instead of the desktop theme's, because the model supplies black text on white
    // or light rows whatever the theme is.
    QPalette palette = LogLB->palette();
    palette.setColor(QPalette::Highlight, QColor(0, 16, 96));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    LogLB->setPalette(palette);
    LogLB->installEventFilter(this);
    LogStatus_Label->setObjectName(QStringLiteral("LogStatus_Label"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(LogLB, 1);
    layout->addWidget(LogStatus_Label);

    // One new log file leads to one housekeeping pass, so the timer must not repeat.
    Thread_Timer->setSingleShot(true);
    connect(Log_Timer, &QTimer::timeout, this, &TLog_Form::Log_TimerTimer);
    connect(CheckLog_Timer, &QTimer::timeout, this, &TLog_Form::CheckLog_TimerTimer);
    connect(Thread_Timer, &QTimer::timeout, this, &TLog_Form::Thread_TimerTimer);
    connect(Start_TB, &QToolButton::clicked, this, &TLog_Form::Start_TBClick);
    connect(Stop_TB, &QToolButton::clicked, this, &TLog_Form::Stop_TBClick);
    connect(Clear_TB, &QToolButton::clicked, this, &TLog_Form::Clear_TBClick);
    connect(LogDir_TB, &QToolButton::clicked, this, &TLog_Form::LogDir_TBClick);
    connect(Quenmark_TB, &QToolButton::clicked, this, &TLog_Form::Quenmark_TBClick);
    connect(Copy_TB, &QToolButton::clicked, this, &TLog_Form::Copy_TBClick);
    connect(Filter_TB, &QToolButton::clicked, this, &TLog_Form::Filter_TBClick);
    connect(FilterEdit_TB, &QToolButton::clicked, this, &TLog_Form::FilterEdit_TBClick);
    connect(LogSettingFrame, &TLogSetting_Frame::viewerChanged, this, [this](const QString& exe) {
        m_viewerExe = exe;
        UpdateViewerButton();
    });

    // The stored settings, with folders that are gone replaced, as the log starts.
    LogSettingFrame->SetDefaultLogDir(m_setup.DefaultLogDir);
    LogSettingFrame->LoadLogProperties(m_setup.LogIniFile);
    // The folders are resolved on a copy, which then goes back to the frame and on to
    // ApplyLogProperties, so frame and running log start from the same values. The viewer is
    // looked up after that, from the resolved folder.
    TLogProperties props = LogSettingFrame->LogProperties();
    ResolveStartupLogProperties(props, m_setup.DefaultLogDir);
    LogSettingFrame->SetLogProperties(props);
    LogSettingFrame->SetViewerExe();
    m_viewerExe = LogSettingFrame->ViewerExe();
    ApplyLogProperties(props);
    // Only the name is set here; the filters are read when the window is first shown.
    FilterForm->SetFileName(m_setup.LogFilterFile);
    CheckLog_Timer->start();
}

TLog_Form::~TLog_Form()
{
    Log_Timer->stop();
    CheckLog_Timer->stop();
    Thread_Timer->stop();
    // What is still waiting goes into the file rather than being thrown away.
    DrainLogQueue(*m_setup.Queue, m_writer, m_setup.Props->DateTime);
    // The settings dialog may have taken the frame onto its page; delete it unless it went
    // with that dialog.
    delete m_frameGuard.data();
}

// Only queues the line; file and list get it when the queue is next drained.
void TLog_Form::EnqueueLog(const QString& text, int level, bool tag, const QDateTime& time)
{
    m_setup.Queue->EnqueueLog(text, level, tag, time);
}

// The interval is in milliseconds and is ignored when the timer is switched off. Starting a
// running timer begins its interval afresh.
void TLog_Form::SetLogTimer(bool enabled, int interval)
{
    if (enabled) {
        Log_Timer->setInterval(interval);
        Log_Timer->start();
    } else {
        Log_Timer->stop();
    }
}

// The filter dialog is given m_instance once, at the first show, so the number has to be set
// before that.
void TLog_Form::SetInstance(int n)
{
    m_instance = n;
    m_writer.SetInstance(n);
    setWindowTitle(WithInstancePrefix(windowTitle(), n));
}

// The record is overwritten in place, so the tick sees new values such as NoOfEntries next time
// without being told. Queue, writer and list model are told separately. A new EntryLen affects
// later rows only, as the list stores finished text.
void TLog_Form::ApplyLogProperties(const TLogProperties& props)
{
    *m_setup.Props = props;
    m_setup.Queue->SetLogLevel(props.LogLevel);
    m_writer.SetLogPath(props.LogPath);
    LogModel->SetEntryColor(props.EntryColor);
}

bool TLog_Form::ConfirmLogSettings()
{
    // Settings take effect before they are saved. If saving fails they stay active for this run,
    // and the operator gets the message.
    ApplyLogProperties(LogSettingFrame->LogProperties());
    LogSettingFrame->ApplyLogSetting();
    if (SaveLogSettings())
        return true;
    ShowLogError(QStringLiteral("The log settings could not be saved to %1.").arg(m_setup.LogIniFile));
    return false;
}

bool TLog_Form::SaveLogSettings() const
{
    // Saves the record in use, not the frame's copy, which may hold edits that have not been
    // confirmed.
    return SaveLogProperties(m_setup.LogIniFile, *m_setup.Props);
}

void TLog_Form::UpdateViewerButton()
{
    Quenmark_TB->setEnabled(!m_viewerExe.isEmpty() && QFileInfo(m_viewerExe).isFile());
}

// Only ever releases the button. setChecked sends no clicked signal, so Filter_TBClick is not
// entered again.
void TLog_Form::UpdateFilterButton()
{
    if (Filter_TB->isChecked() && !FilterForm->AnyFilterActive())
        Filter_TB->setChecked(false);
}

// Asked once for a line as it is drained, so changing the filters or the button leaves rows
// already listed as they are.
bool TLog_Form::MatchFilter(const QString& line) const
{
    return ::MatchFilter(FilterForm->Filters(), Filter_TB->isChecked(), line);
}

// True during the short delay between a new daily file and the start of its pass, not while the
// pass itself runs.
bool TLog_Form::HousekeepingPending() const
{
    return Thread_Timer->isActive();
}

void TLog_Form::Log_TimerTimer()
{
    const TLogProperties& props = *m_setup.Props;
    // Row numbers are noted before the model changes, because Qt moves a selection along with its
    // rows. If 2 rows are trimmed, a selected row 5 would become row 3; below it is set back to 5.
    QList<int> selected;
    for (const QModelIndex& index : LogLB->selectionModel()->selectedRows())
        selected << index.row();
    const int current = LogLB->currentIndex().row();

    std::vector<TLogListModel::TRow> rows;
    // The queue is drained even while output is frozen. Lines that arrive then are left out of the
    // list and are not added later.
    for (const TLogLine& line : DrainLogQueue(*m_setup.Queue, m_writer, props.DateTime)) {
        if (m_outputActive && !line.Text.isEmpty() && MatchFilter(line.Text))
            rows.push_back({line.DisplayLine(props.EntryLen), line.Level});
    }
    // Names for the housekeeping pass are kept in members, since the pass starts after
    // Thread_Timer's delay and not in this tick.
    if (auto created = m_writer.TakeNewDailyFile()) {
        m_newFileName = created->FileName;
        m_oldLogFiles = created->OldLogFiles;
        Thread_Timer->start();
    }
    // Comes after the draining, which may have moved the writer to another file.
    showFileName();

    LogModel->AppendRows(rows);
    // Trimming after appending keeps the newest rows: 990 rows plus 30 with a limit of 1000 lose
    // the first 20.
    LogModel->TrimTo(props.NoOfEntries);
    if (!selected.isEmpty()) {
        // The same row numbers stay selected, whatever the row limit removed above them.
        QItemSelection keep;
        for (int row : std::as_const(selected)) {
            // A noted row can lie past the end if the limit has been lowered meanwhile; it is then
            // dropped from the selection.
            if (row < LogModel->rowCount())
                keep.select(LogModel->index(row), LogModel->index(row));
        }
        LogLB->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without disturbing the selection just restored.
        if (current >= 0 && current < LogModel->rowCount())
            LogLB->selectionModel()->setCurrentIndex(LogModel->index(current), QItemSelectionModel::NoUpdate);
    }
    // Without new rows the view stays put, so an operator reading older lines is not pulled to the
    // end at each tick.
    if (m_outputActive && LogModel->rowCount() > 0 && !rows.empty())
        LogLB->scrollToBottom();
}

void TLog_Form::showFileName()
{
    const QString name = m_writer.LogFileName();
    // Called at each tick, so the label is touched only when the name has changed.
    if (name == m_shownFileName)
        return;
    m_shownFileName = name;
    const QString prefix = QStringLiteral("Log-File : ");
    LogStatus_Label->setText(prefix + ShortenPathToWidth(name, LogStatus_Label->fontMetrics(), kStatusWidth));
    LogStatus_Label->setToolTip(name);
}

void TLog_Form::CheckLog_TimerTimer()
{
    // Runs on its own timer and so goes on when SetLogTimer has stopped the draining.
    m_writer.CheckDiskSpace();
}

void TLog_Form::Thread_TimerTimer()
{
    Thread_Timer->stop();
    m_housekeeper.StartPass(*m_setup.Props, m_newFileName, m_oldLogFiles);
}

// Sets the flag and presses the matching button; the other one is released by auto-exclusion. No
// clicked signal results, so the click handlers are not called back.
void TLog_Form::setOutputActive(bool active)
{
    m_outputActive = active;
    (active ? Start_TB : Stop_TB)->setChecked(true);
}

void TLog_Form::Start_TBClick()
{
    setOutputActive(Start_TB->isChecked());
}

void TLog_Form::Stop_TBClick()
{
    // A click on an exclusive button that is already down leaves it down, so pressing Stop_TB
    // twice keeps the output frozen.
    setOutputActive(!Stop_TB->isChecked());
}

void TLog_Form::Clear_TBClick()
{
    // Empties the list alone; queue and log file are not touched.
    LogModel->Clear();
}

void TLog_Form::LogDir_TBClick()
{
    const QString dir = m_setup.Props->LogPath;
    Platform::OpenWithDesktop(dir);
}

void TLog_Form::Quenmark_TBClick()
{
    StartLogViewer(m_viewerExe, m_writer.LogFileName(), m_setup.StartProgram);
}

void TLog_Form::Copy_TBClick()
{
    QModelIndexList rows = LogLB->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // selectedRows does not promise display order, so the rows are sorted to be copied from top to
    // bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : std::as_const(rows))
        lines << index.data(Qt::DisplayRole).toString();
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void TLog_Form::Filter_TBClick()
{
    // The click has already toggled the button; this takes it back when no filter is active.
    UpdateFilterButton();
}

void TLog_Form::FilterEdit_TBClick()
{
    // Log_Timer keeps ticking while the dialog is open, and freezing keeps lines out of the list
    // while the filters are being edited. The earlier state is restored afterwards, so output that
    // was frozen before stays frozen.
    const bool wasActive = m_outputActive;
    setOutputActive(false);
    FilterForm->PrepareShow();
    ctl::DialogSeam::exec(*FilterForm);
    setOutputActive(wasActive);
}

void TLog_Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    int top = 0, left = 0, width = 0, height = 0;
    // LoadWindowRect fills the four values before they are used; when it returns false the default
    // of 500 by 400 at 80, 50 applies.
    setGeometry(LoadWindowRect(kWindowKey, top, left, width, height) ? QRect(left, top, width, height) : kDefaultRect);
    // A rectangle stored on a larger or another screen is brought inside this one's work area.
    ctl::FitIntoWorkArea(*this);
    setOutputActive(m_outputActive);
    UpdateViewerButton();
    // LoadFilters appends to the list, so loading at each show would double the filters.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FilterForm->SetInstance(m_instance);
        FilterForm->SetFileName(m_setup.LogFilterFile);
        FilterForm->LoadFilters();
        FilterForm->Loaded = true;
    }
    // Each show resets the button to the stored setting, dropping what the operator clicked
    // before. It follows the loading because UpdateFilterButton needs the filters to decide.
    Filter_TB->setChecked(m_setup.Props->FilterAct);
    UpdateFilterButton();
}

void TLog_Form::closeEvent(QCloseEvent* event)
{
    // The rectangle is stored for the next showEvent. Ignoring the event stops Qt from closing the
    // window after it has been hidden here.
    const QRect rect = geometry();
    SaveWindowRect(kWindowKey, rect.top(), rect.left(), rect.width(), rect.height());
    emit LogButton(kLogButtonClosed, 0);
    hide();
    event->ignore();
}

bool TLog_Form::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the list reduces a multiple selection to the current row. The key is consumed even
    // without a current row, so the list view does not get it.
    if (watched == LogLB && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const QModelIndex current = LogLB->currentIndex();
        if (current.isValid())
            LogLB->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
