/*
 * Builds the log settings page and keeps its controls in step with one settings record, m_props.
 * ShowLogProperties writes the record into the controls; after that their change handlers write
 * each edit straight back, so no separate step collects the input. Loading or setting the record
 * leaves the controls as they are until ShowLogProperties is called. The viewer's file name is
 * derived from the record's viewer folder by SetViewerExe, and ApplyLogSetting also announces it
 * with a signal.
 */
#include "log/window/LogSetting_Frame.h"

#include "common/PathShorten.h"
#include "log/LogFileNames.h"
#include "log/LogViewer.h"
#include "log/window/LogUiSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPathLabelWidth = 400;

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression of the initializer list.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* spin(QWidget* parent, const char* name, int min, int max, int step)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setSingleStep(step);
    return box;
}

// With toggle the button stays down after a click, and its toggled signal then switches the row
// between label and edit.
QToolButton* pathButton(QWidget* parent, const char* name, const QString& hint, bool toggle)
{
    auto* button = named(new QToolButton(parent), name);
    button->setToolTip(hint);
    button->setText(toggle ? QStringLiteral("✎") : QStringLiteral("…"));
    button->setCheckable(toggle);
    return button;
}

// A path row: the panel with its label, the hidden edit in the same place, and two buttons.
QHBoxLayout* pathRow(QFrame* panel, QLabel* label, QLineEdit* edit, QToolButton* select, QToolButton* toggle)
{
    auto* inner = new QHBoxLayout(panel);
    inner->setContentsMargins(2, 0, 2, 0);
    // A path of "/" folders is not shortened: the label gives up what the row cannot hold rather
    // than widening the row past its buttons (the edit button shows the whole path).
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    inner->addWidget(label);
    panel->setFrameShape(QFrame::StyledPanel);
    // Created without a parent; the form row or layout that the caller adds it to takes ownership.
    auto* row = new QHBoxLayout;
    // Panel and edit have the same stretch, but TogglePathEdit shows one of them at a time. A
    // hidden widget takes no room in a layout, so the visible one fills the row.
    row->addWidget(panel, 1);
    row->addWidget(edit, 1);
    row->addWidget(select);
    row->addWidget(toggle);
    return row;
}

} // namespace

// Members are initialized in the order of their declaration in the class. Path_Panel and
// Quenmark_Panel must therefore stay declared before their labels, which take them as parents.
TLogSetting_Frame::TLogSetting_Frame(QWidget* parent)
    : QWidget(parent)
    , Path_Panel(named(new QFrame(this), "Path_Panel"))
    , LogPath_Label(named(new QLabel(Path_Panel), "LogPath_Label"))
    , LogPath_TB(pathButton(this, "LogPath_TB", QStringLiteral("select path"), false))
    , EditPath_TB(pathButton(this, "EditPath_TB", QStringLiteral("edit path"), true))
    , Path_Edit(named(new QLineEdit(this), "Path_Edit"))
    , Level_ComboBox(named(new QComboBox(this), "Level_ComboBox"))
    , DiskSize_SpinEdit(spin(this, "DiskSize_SpinEdit", 100, 1000000, 100))
    , Files_SpinEdit(spin(this, "Files_SpinEdit", 0, 1000, 1))
    , Oldest_SpinEdit(spin(this, "Oldest_SpinEdit", 0, 1000, 1))
    , ShowLog_CB(named(new QCheckBox(QStringLiteral("show Log-Window"), this), "ShowLog_CB"))
    , FilterAct_CB(named(new QCheckBox(QStringLiteral("Filter active"), this), "FilterAct_CB"))
    , ZipFiles_CB(named(new QCheckBox(QStringLiteral("zip older Files"), this), "ZipFiles_CB"))
    , LogLen_SpinEdit(spin(this, "LogLen_SpinEdit", 10, 1000, 1))
    , NoOfLines_SpinEdit(spin(this, "NoOfLines_SpinEdit", 1000, 100000, 1000))
    , DateTime_CB(named(new QCheckBox(QStringLiteral("Date+Time"), this), "DateTime_CB"))
    , Color_CB(named(new QCheckBox(QStringLiteral("Color"), this), "Color_CB"))
    , LogHex_CB(named(new QCheckBox(QStringLiteral("binary"), this), "LogHex_CB"))
    , LogString_CB(named(new QCheckBox(QStringLiteral("ASCII"), this), "LogString_CB"))
    , Quenmark_Panel(named(new QFrame(this), "Quenmark_Panel"))
    , QuenmarkPath_Label(named(new QLabel(Quenmark_Panel), "QuenmarkPath_Label"))
    , QuenmarkPath_TB(pathButton(this, "QuenmarkPath_TB", QStringLiteral("select path"), false))
    , EditQuenmark_TB(pathButton(this, "EditQuenmark_TB", QStringLiteral("edit path"), true))
    , Quenmark_Edit(named(new QLineEdit(this), "Quenmark_Edit"))
    , m_props(FrameDefaultLogProperties())
{
    setObjectName(QStringLiteral("fr_logset"));
    // Paths come from the settings files: shown as they are, never read as markup.
    for (QLabel* label : {LogPath_Label, QuenmarkPath_Label})
        label->setTextFormat(Qt::PlainText);
    // The item order carries the level numbers: item 0, Error, is level 1 and item 3, Debug, is
    // level 4.
    for (const char* level : {"Error", "Warning", "Info", "Debug"})
        Level_ComboBox->addItem(QLatin1String(level));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Log-File Path"),
                 pathRow(Path_Panel, LogPath_Label, Path_Edit, LogPath_TB, EditPath_TB));
    form->addRow(QStringLiteral("Log-Level"), Level_ComboBox);
    form->addRow(QStringLiteral("min. Disk-Size [MByte]"), DiskSize_SpinEdit);
    form->addRow(QStringLiteral("max. No. of Files"), Files_SpinEdit);
    form->addRow(QStringLiteral("oldest File [days]"), Oldest_SpinEdit);
    auto* switches = new QHBoxLayout;
    switches->addWidget(ShowLog_CB);
    switches->addWidget(FilterAct_CB);
    switches->addWidget(ZipFiles_CB);

    auto* entry = named(new QGroupBox(QStringLiteral("Log-Entry"), this), "LogEntry_GB");
    // The controls below were created as children of the frame. Adding them to this layout moves
    // them under the group box.
    auto* entryForm = new QFormLayout(entry);
    entryForm->addRow(QStringLiteral("max. Chars"), LogLen_SpinEdit);
    entryForm->addRow(QStringLiteral("max. Lines"), NoOfLines_SpinEdit);
    auto* entryChecks = new QHBoxLayout;
    for (QCheckBox* box : {DateTime_CB, Color_CB, LogHex_CB, LogString_CB})
        entryChecks->addWidget(box);
    entryForm->addRow(entryChecks);

    auto* viewer = named(new QGroupBox(QStringLiteral("Quenmark64 Path"), this), "Quenmark_GB");
    auto* viewerLayout = new QVBoxLayout(viewer);
    viewerLayout->addLayout(pathRow(Quenmark_Panel, QuenmarkPath_Label, Quenmark_Edit, QuenmarkPath_TB, EditQuenmark_TB));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(switches);
    layout->addWidget(entry);
    layout->addWidget(viewer);
    layout->addStretch();

    // Connected after the items were added: the first item added to an empty combo box becomes
    // current, and the handler would then set LogLevel to 1. Index 2, Info, is stored as 3. Index
    // -1 means no selection and leaves the stored level alone.
    connect(Level_ComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_props.LogLevel = index + 1;
    });
    // The member pointer says which field a box feeds, and it is captured by value because the
    // handler outlives this constructor. Binding comes after the ranges were set:
    // DiskSize_SpinEdit moved from 0 to its minimum of 100 then, which must not overwrite the
    // default in m_props.
    const auto bindSpin = [this](QSpinBox* box, int TLogProperties::*field) {
        connect(box, &QSpinBox::valueChanged, this, [this, field](int v) { m_props.*field = v; });
    };
    bindSpin(DiskSize_SpinEdit, &TLogProperties::DiskSize);
    bindSpin(Files_SpinEdit, &TLogProperties::NoOfFiles);
    bindSpin(Oldest_SpinEdit, &TLogProperties::OldestFile);
    bindSpin(LogLen_SpinEdit, &TLogProperties::EntryLen);
    bindSpin(NoOfLines_SpinEdit, &TLogProperties::NoOfEntries);
    const auto bindCheck = [this](QCheckBox* box, bool TLogProperties::*field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_props.*field = on; });
    };
    bindCheck(ShowLog_CB, &TLogProperties::ShowLog);
    bindCheck(FilterAct_CB, &TLogProperties::FilterAct);
    bindCheck(ZipFiles_CB, &TLogProperties::ZipArchive);
    bindCheck(DateTime_CB, &TLogProperties::DateTime);
    bindCheck(Color_CB, &TLogProperties::EntryColor);
    bindCheck(LogHex_CB, &TLogProperties::EntryHex);
    bindCheck(LogString_CB, &TLogProperties::EntryStr);
    // Typing changes the record only; the text stays as typed.
    connect(Path_Edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_props.LogPath = WithTrailingSeparator(text); });
    connect(Quenmark_Edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_props.QuenmarkPath = text; });
    connect(LogPath_TB, &QToolButton::clicked, this, &TLogSetting_Frame::LogPath_TBClick);
    connect(QuenmarkPath_TB, &QToolButton::clicked, this, &TLogSetting_Frame::QuenmarkPath_TBClick);
    connect(EditPath_TB, &QToolButton::toggled, this,
            [this](bool down) { TogglePathEdit(down, Path_Panel, Path_Edit); });
    connect(EditQuenmark_TB, &QToolButton::toggled, this,
            [this](bool down) { TogglePathEdit(down, Quenmark_Panel, Quenmark_Edit); });

    SetViewerExe();
    EditPath_TB->setChecked(false);
    EditQuenmark_TB->setChecked(false);
    // The buttons were already up, so setChecked(false) changed nothing and sent no toggled
    // signal. These direct calls are what hides the two edits at the start.
    TogglePathEdit(false, Path_Panel, Path_Edit);
    TogglePathEdit(false, Quenmark_Panel, Quenmark_Edit);
}

// The :: is needed to reach the free function, since the plain name finds this method first.
void TLogSetting_Frame::LoadLogProperties(const QString& fileName)
{
    ::LoadLogProperties(fileName, m_props);
}

bool TLogSetting_Frame::SaveLogProperties(const QString& fileName) const
{
    return ::SaveLogProperties(fileName, m_props);
}

// Label, tooltip and edit are set together so that they show the same path; the tooltip holds the
// whole of it when the label is shortened.
void TLogSetting_Frame::showPath(QLabel* label, QLineEdit* edit, const QString& path)
{
    label->setText(ShortenPathToWidth(path, label->fontMetrics(), kPathLabelWidth));
    label->setToolTip(path);
    // setText does not send textEdited, so the typing handlers stay quiet and m_props is not
    // written from here.
    edit->setText(path);
}

void TLogSetting_Frame::ShowLogProperties()
{
    // An empty path or a folder that is gone is replaced in the record itself, so a later save
    // stores the default folder. This comes before the copy below, from which the controls are
    // filled.
    if (m_props.LogPath.isEmpty() || !QFileInfo(m_props.LogPath).isDir())
        m_props.LogPath = WithTrailingSeparator(m_defaultLogDir);
    // The change handlers store what the controls show, so a value outside a control's range
    // comes back clamped to it.
    const TLogProperties shown = m_props;
    showPath(LogPath_Label, Path_Edit, shown.LogPath);
    showPath(QuenmarkPath_Label, Quenmark_Edit, shown.QuenmarkPath);
    // A stored level outside 1..4 shows no item and stays as it is.
    Level_ComboBox->setCurrentIndex(shown.LogLevel >= 1 && shown.LogLevel <= 4 ? shown.LogLevel - 1 : -1);
    DiskSize_SpinEdit->setValue(shown.DiskSize);
    Files_SpinEdit->setValue(shown.NoOfFiles);
    Oldest_SpinEdit->setValue(shown.OldestFile);
    LogLen_SpinEdit->setValue(shown.EntryLen);
    NoOfLines_SpinEdit->setValue(shown.NoOfEntries);
    ShowLog_CB->setChecked(shown.ShowLog);
    FilterAct_CB->setChecked(shown.FilterAct);
    ZipFiles_CB->setChecked(shown.ZipArchive);
    DateTime_CB->setChecked(shown.DateTime);
    Color_CB->setChecked(shown.EntryColor);
    LogHex_CB->setChecked(shown.EntryHex);
    LogString_CB->setChecked(shown.EntryStr);
    LogHex_CB->setVisible(m_props.DataOptionsVisible);
    LogString_CB->setVisible(m_props.DataOptionsVisible);
    // Must follow the setChecked calls above: the handler of LogHex_CB can write a stored true
    // back into EntryHex. EntryStr keeps its value even while its box is hidden.
    if (!m_props.DataOptionsVisible)
        m_props.EntryHex = false;
    // The record may have been replaced since the last call, so the viewer is looked up again for
    // its present folder.
    SetViewerExe();
}

// m_viewerExe is a stored result. Typing or choosing another viewer folder changes the record but
// not this name, so ViewerExe() gives the state of the last call.
void TLogSetting_Frame::SetViewerExe()
{
    m_viewerExe = LogViewerExeFor(m_props.QuenmarkPath);
}

void TLogSetting_Frame::ApplyLogSetting()
{
    // Looks the viewer up first, so that the signal carries the name for the folder now in the
    // record. The signal goes out even if the name is unchanged or empty.
    SetViewerExe();
    emit viewerChanged(m_viewerExe);
}

// Works on its arguments alone, which lets both path rows share it.
void TLogSetting_Frame::TogglePathEdit(bool down, QWidget* panel, QLineEdit* edit)
{
    panel->setVisible(!down);
    edit->setVisible(down);
}

void TLogSetting_Frame::LogPath_TBClick()
{
    // The dialog starts in the folder now set. An empty answer means cancelled and leaves record
    // and display untouched.
    const QString chosen = SelectLogDirectory(this, m_props.LogPath);
    if (chosen.isEmpty())
        return;
    // The record is written here directly because showPath does not trigger the edit's handler.
    m_props.LogPath = WithTrailingSeparator(chosen);
    showPath(LogPath_Label, Path_Edit, m_props.LogPath);
}

void TLogSetting_Frame::QuenmarkPath_TBClick()
{
    const QString chosen = SelectLogDirectory(this, m_props.QuenmarkPath);
    if (chosen.isEmpty())
        return;
    // Stored with a trailing separator, whereas a path typed into Quenmark_Edit is stored exactly
    // as typed.
    m_props.QuenmarkPath = WithTrailingSeparator(chosen);
    showPath(QuenmarkPath_Label, Quenmark_Edit, m_props.QuenmarkPath);
}
