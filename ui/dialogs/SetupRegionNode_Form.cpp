/*
 * Edits a region or cluster record, or the network root's texts, in one reused dialog. Each show
 * event places the window, and LoadControls copies the record picked by the checked radio button
 * into the edits; OK copies the edits back into that record and accepts. The caller therefore sets
 * IsNetworkRoot, the radio button and the records before showing it. Cancel leaves the records as
 * they were, since nothing is written to them before OK. Tile size and column count are coupled:
 * the size gives the pitch, and the pitch limits the columns that fit the screen.
 */
#include "ui/dialogs/SetupRegionNode_Form.h"

#include "model/NetworkState.h"
#include "common/MonitorGeometry.h"
#include "controls/WorkAreaFit.h"
#include "platform/Screens.h"
#include "ui/dialogs/Contact_Frame.h"
#include "ui/dialogs/General_Frame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pixels per tile side: size 1 gives 64, size 2 gives 96 and size 3 gives 128.
int TilePitch(int size)
{
    return size * 32 + 32;
}

// The width of the screen the status views are laid out on.
int ScreenWidth()
{
    const auto screens = Platform::CurrentScreens().Screens();
    // The first screen in the list counts. With an empty list 1920 is assumed, so the column limit
    // can still be worked out.
    return screens.empty() ? 1920 : screens.front().geometry.width();
}

QRadioButton* ChoiceButton(QWidget* parent, const char* name, const QString& text, const char* colour)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(QString::fromLatin1(colour)));
    return button;
}

// Serves both record types, as each has Info and Contact. StoreBlock is the reverse and must cover
// the same fields, or an edit would be lost at OK.
template <class Data>
void LoadBlock(const Data& data, TGeneral_Frame& general, TContact_Frame& contact)
{
    general.Name_Edit->setText(data.Info.Name);
    general.Description_Memo->setPlainText(data.Info.Description);
    general.Info_Edit->setText(data.Info.Info);
    general.ShortName_Edit->setText(data.Info.ShortName.str());
    general.Link_Edit->setText(data.Info.Link);
    contact.Load(data.Contact);
}

template <class Data>
void StoreBlock(Data& data, const TGeneral_Frame& general, const TContact_Frame& contact)
{
    data.Info.Name = general.Name_Edit->text();
    data.Info.Description = general.Description_Memo->toPlainText();
    data.Info.Info = general.Info_Edit->text();
    data.Info.ShortName = general.ShortName_Edit->text(); // cut to 15 characters
    data.Info.Link = general.Link_Edit->text();
    contact.Store(data.Contact);
}

} // namespace

TSetupRegionNode_Form::TSetupRegionNode_Form(TNetworkState& network, QWidget* parent)
    : QDialog(parent), m_network(network)
{
    setObjectName(QStringLiteral("SetupRegionNode_Form"));
    setWindowTitle(QStringLiteral("Setup Region/Cluster"));

    Top_Panel = new QFrame(this);
    Top_Panel->setObjectName(QStringLiteral("Top_Panel"));
    // Both buttons share the panel as parent, which makes Qt treat them as exclusive: checking one
    // unchecks the other.
    Region_RB = ChoiceButton(Top_Panel, "Region_RB", QStringLiteral("Region"), "maroon");
    Cluster_RB = ChoiceButton(Top_Panel, "Cluster_RB", QStringLiteral("Cluster"), "navy");
    auto* top = new QHBoxLayout(Top_Panel);
    top->setContentsMargins(8, 2, 8, 2);
    top->addWidget(Region_RB);
    top->addWidget(Cluster_RB);
    top->addStretch();
    // Needs the panel and both buttons, so it comes after they are made.
    SetTopPanelHeight(TopPanelHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Made without a parent: addTab hands the frames to the tab widget, which then deletes them.
    General_Frame1 = new TGeneral_Frame;
    Contact_Frame1 = new TContact_Frame;
    PageControl1->addTab(General_Frame1, QStringLiteral("General"));
    PageControl1->addTab(Contact_Frame1, QStringLiteral("Contact"));

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto spin = [](const char* name, int min, int max) {
        auto* s = new QSpinBox;
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(min, max);
        return s;
    };
    Size_StatusSpinEdit = spin("Size_StatusSpinEdit", 1, 3);
    // The limit for size 1, the widest there is: 1920 pixels / 64 allow 30 columns.
    // Size_StatusSpinEditChange adjusts it to the chosen size.
    ColStatus_SpinEdit = spin("ColStatus_SpinEdit", 1, std::max(1, ScreenWidth() / TilePitch(1)));
    SiteCols_SpinEdit = spin("SiteCols_SpinEdit", 1, MaxSiteColumns);
    SizeDef_Label = new QLabel(QStringLiteral("(64x64)"));
    SizeDef_Label->setObjectName(QStringLiteral("SizeDef_Label"));
    StatusAutoStart_CB = new QCheckBox(QStringLiteral("Auto-Start"));
    StatusAutoStart_CB->setObjectName(QStringLiteral("StatusAutoStart_CB"));
    SiteAutoStart_CB = new QCheckBox(QStringLiteral("Auto-Start"));
    SiteAutoStart_CB->setObjectName(QStringLiteral("SiteAutoStart_CB"));
    auto* statusGroup = new QGroupBox(QStringLiteral("Status View"));
    auto* statusForm = new QFormLayout(statusGroup);
    statusForm->addRow(QStringLiteral("Columns"), ColStatus_SpinEdit);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(Size_StatusSpinEdit);
    sizeRow->addWidget(SizeDef_Label);
    statusForm->addRow(QStringLiteral("Size"), sizeRow);
    statusForm->addRow(StatusAutoStart_CB);
    auto* siteGroup = new QGroupBox(QStringLiteral("Site View"));
    auto* siteForm = new QFormLayout(siteGroup);
    siteForm->addRow(QStringLiteral("Columns"), SiteCols_SpinEdit);
    siteForm->addRow(SiteAutoStart_CB);
    auto* options = new QVBoxLayout(TabSheet3);
    options->addWidget(statusGroup);
    options->addWidget(siteGroup);
    options->addStretch();
    PageControl1->addTab(TabSheet3, QStringLiteral("Options"));

    // Made inside the dialog, so that OK becomes the dialog's default button for Return.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK_BitBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel_BitBtn"));
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("Help_BitBtn"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Top_Panel);
    layout->addWidget(PageControl1);
    layout->addWidget(buttons);

    // clicked, not toggled: checking a button while the caller prepares the dialog must not
    // overwrite the name it filled in.
    connect(Region_RB, &QRadioButton::clicked, this, &TSetupRegionNode_Form::Region_RBClick);
    connect(Cluster_RB, &QRadioButton::clicked, this, &TSetupRegionNode_Form::Cluster_RBClick);
    connect(Size_StatusSpinEdit, &QSpinBox::valueChanged, this, &TSetupRegionNode_Form::Size_StatusSpinEditChange);
    // OK runs through the handler, which stores the edits before it accepts; Cancel rejects
    // without storing.
    connect(ok, &QPushButton::clicked, this, &TSetupRegionNode_Form::OK_BitBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSetupRegionNode_Form::SetTopPanelHeight(int height)
{
    Top_Panel->setFixedHeight(height);
    // Hidden buttons keep their check mark, which still picks the record in LoadControls and at
    // OK.
    Region_RB->setVisible(height > 1);
    Cluster_RB->setVisible(height > 1);
}

void TSetupRegionNode_Form::SetOptionsVisible(bool visible)
{
    // Looked up by page, so the order of the tabs may change. Hiding the tab keeps the page and
    // the values in its controls.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), visible);
}

void TSetupRegionNode_Form::showEvent(QShowEvent* event)
{
    // Without a parent the window stays where Qt puts it.
    if (const QWidget* owner = parentWidget()) {
        const QPoint at = FitToMonitor(owner->x(), owner->y());
        move(at);
        // At the owner's corner, but never past the work area's edges.
        ctl::FitIntoWorkArea(*this);
    }
    PageControl1->setCurrentIndex(0);
    // Reloaded at each show because the dialog is reused: for a region or cluster this replaces
    // edits left over from a cancelled run.
    LoadControls();
    QDialog::showEvent(event);
}

void TSetupRegionNode_Form::LoadControls()
{
    // Hidden first, so that the root and a region show no options; the cluster branch alone brings
    // the page back.
    SetOptionsVisible(false);
    // Returns before any load, so the texts the caller put into the edits for the root survive.
    if (IsNetworkRoot)
        return;
    if (Region_RB->isChecked()) {
        LoadBlock(RegionData, *General_Frame1, *Contact_Frame1);
    } else if (Cluster_RB->isChecked()) {
        LoadBlock(ClusterData, *General_Frame1, *Contact_Frame1);
        SetOptionsVisible(true);
        // The size first: it sets the column maximum, which would otherwise lower a larger stored
        // column count.
        Size_StatusSpinEdit->setValue(ClusterData.StatSize);
        // setValue emits valueChanged just when the number differs. The direct call brings the
        // column limit and the label up to date even for an unchanged size, for instance after the
        // screen width has changed.
        Size_StatusSpinEditChange();
        ColStatus_SpinEdit->setValue(ClusterData.StatCols);
        StatusAutoStart_CB->setChecked(ClusterData.StatAuto);
        SiteCols_SpinEdit->setValue(ClusterData.SiteCols);
        SiteAutoStart_CB->setChecked(ClusterData.SiteAuto);
    }
}

void TSetupRegionNode_Form::OK_BitBtnClick()
{
    // For the root neither record is touched; its texts stay in the edits for the caller to read.
    if (!IsNetworkRoot) {
        if (Region_RB->isChecked()) {
            StoreBlock(RegionData, *General_Frame1, *Contact_Frame1);
        } else if (Cluster_RB->isChecked()) {
            StoreBlock(ClusterData, *General_Frame1, *Contact_Frame1);
            ClusterData.StatCols = ColStatus_SpinEdit->value();
            ClusterData.StatSize = Size_StatusSpinEdit->value();
            ClusterData.StatAuto = StatusAutoStart_CB->isChecked();
            ClusterData.SiteCols = SiteCols_SpinEdit->value();
            ClusterData.SiteAuto = SiteAutoStart_CB->isChecked();
        }
    }
    // Comes last, so the records are complete by the time the caller sees the dialog accepted.
    accept();
}

void TSetupRegionNode_Form::Region_RBClick()
{
    // Replaces whatever name was in the edit: a NextRegionIndex of 4 gives "Region_5". The index
    // is only read here, so a cancelled dialog uses up no number.
    General_Frame1->Name_Edit->setText(QStringLiteral("Region_") + QString::number(m_network.NextRegionIndex + 1));
    SetOptionsVisible(false);
}

void TSetupRegionNode_Form::Cluster_RBClick()
{
    General_Frame1->Name_Edit->setText(QStringLiteral("Cluster_") + QString::number(m_network.NextClusterIndex + 1));
    // A click loads no record, so the options page appears with the values its controls already
    // hold.
    SetOptionsVisible(true);
}

void TSetupRegionNode_Form::Size_StatusSpinEditChange()
{
    // Size 3 gives a pitch of 128, so a 1920 pixel screen allows 15 columns and the label reads
    // "(128x128)". The lower bound of 1 keeps the range valid on a screen narrower than one tile.
    const int pitch = TilePitch(Size_StatusSpinEdit->value());
    // setMaximum lowers a larger value at once.
    ColStatus_SpinEdit->setMaximum(std::max(1, ScreenWidth() / pitch));
    SizeDef_Label->setText(QStringLiteral("(%1x%2)").arg(pitch).arg(pitch));
}
