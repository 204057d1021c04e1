/*
 * Builds a small tree of parameters and lets the operator confirm a value for each one that is
 * ticked. Ticking an item goes through ItemChanged to OpenEditor, which shows the matching frame
 * and locks the tree and the buttons. The frames hold this form as their owner, and EditorOk or
 * CancelEditor ends the edit and unlocks everything through LeaveEditing. Execute rebuilds the
 * tree on each showing, so GetParam must be called after it returns and before the next Execute.
 * m_editing marks the open edit, and m_building mutes ItemChanged while the code itself changes
 * items.
 */
#include "ui/dialogs/NagTmplMulti_Form.h"

#include "common/AppEnv.h"
#include "common/CommonDefs.h"
#include "controls/DialogSeam.h"
#include "ui/dialogs/IntValueText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kClosedGroupHeight = 20;
constexpr int kIntGroupHeight = 110;
constexpr int kBoolGroupHeight = 100;
constexpr int kButtonPanelHeight = 38;

// The instance number is part of the name, so each instance keeps its own window position;
// instance 2 uses "tmplmultiset_2".
QString WindowRectName() { return QStringLiteral("tmplmultiset_%1").arg(InstanceNo); }

} // namespace

TNagTmplMulti_Form::TNagTmplMulti_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("NagTmplMulti_Form");
    setWindowTitle(QStringLiteral("Setup Parametres"));
    resize(480, 360);

    Param_VST = new QTreeWidget(this);
    Param_VST->setObjectName("Param_VST");
    Param_VST->setColumnCount(3);
    Param_VST->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Type"), QStringLiteral("Value")});
    Param_VST->header()->resizeSection(0, 250);
    Param_VST->header()->resizeSection(1, 100);
    Param_VST->header()->setStretchLastSection(true);
    QPalette p = Param_VST->palette();
    p.setColor(QPalette::Base, QColor(0xEF, 0xF5, 0xEF)); // 15726063
    Param_VST->setPalette(p);

    ParamSet_GB = new QGroupBox(QStringLiteral("Value Editor"), this);
    ParamSet_GB->setObjectName("ParamSet_GB");
    QFont bold = font();
    bold.setBold(true);
    ParamSet_GB->setFont(bold);
    Frame_Panel = new QWidget(ParamSet_GB);
    Frame_Panel->setObjectName("Frame_Panel");
    auto* frameLayout = new QVBoxLayout(Frame_Panel);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    ValInt_Frame = new TValInt_Frame(*this, Frame_Panel);
    ValBool_Frame = new TValBool_Frame(*this, Frame_Panel);
    ValInt_Frame->setFont(font());
    ValBool_Frame->setFont(font());
    frameLayout->addWidget(ValInt_Frame);
    frameLayout->addWidget(ValBool_Frame);
    ValInt_Frame->hide();
    ValBool_Frame->hide();
    auto* groupLayout = new QVBoxLayout(ParamSet_GB);
    groupLayout->setContentsMargins(4, 4, 4, 4);
    groupLayout->addWidget(Frame_Panel);
    ParamSet_GB->setFixedHeight(kClosedGroupHeight);

    Bottom_Panel = new QWidget(this);
    Bottom_Panel->setObjectName("Bottom_Panel");
    Ok_BitBtn = new QPushButton(QStringLiteral("&Ok"), Bottom_Panel);
    Ok_BitBtn->setObjectName("Ok_BitBtn");
    Ok_BitBtn->setFont(bold);
    Cancel_BitBtn = new QPushButton(QStringLiteral("Cancel"), Bottom_Panel);
    Cancel_BitBtn->setObjectName("Cancel_BitBtn");
    Cancel_BitBtn->setFont(bold);
    auto* buttons = new QHBoxLayout(Bottom_Panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch(1);
    buttons->addWidget(Ok_BitBtn);
    buttons->addWidget(Cancel_BitBtn);
    Bottom_Panel->setFixedHeight(kButtonPanelHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Param_VST, 1);
    layout->addWidget(ParamSet_GB);
    layout->addWidget(Bottom_Panel);

    connect(Ok_BitBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Param_VST, &QTreeWidget::itemChanged, this, &TNagTmplMulti_Form::ItemChanged);
}

int TNagTmplMulti_Form::Execute()
{
    int top = 0, left = 0, width = 0, height = 0;
    if (LoadWindowRect(WindowRectName(), top, left, width, height))
        setGeometry(left, top, width, height);
    BuildParams();
    Frame_Panel->setEnabled(false);
    setResult(QDialog::Rejected);
    const int result = ctl::DialogSeam::exec(*this);
    // An edit still open when the dialog ends is dropped, so its item is unticked and GetParam
    // does not report an unconfirmed value.
    if (Editing())
        CancelEditor();
    // geometry() leaves out the window frame just as setGeometry() does, so saving and restoring
    // does not shift the window a little each time.
    const QRect r = geometry();
    SaveWindowRect(WindowRectName(), r.top(), r.left(), r.width(), r.height());
    return result;
}

// Escape and the window's close button arrive here even while the button panel is locked. The edit
// is cancelled first, so the form is not left with its tree disabled.
void TNagTmplMulti_Form::reject()
{
    if (Editing())
        CancelEditor();
    QDialog::reject();
}

void TNagTmplMulti_Form::BuildParams()
{
    m_building = true;
    // Clearing the tree deletes its items, so the pointer to the edited one has to go first.
    m_editing = nullptr;
    Param_VST->clear();
    // The fields follow the order of TParam. The "Active" row reads: parameter, Boolean type,
    // Boolean editor, starting value true, Id 1. "Interval" is an integer with the integer editor,
    // starting at 0, with Id 2. The heading has Id -1 and neither type nor editor.
    m_params = {
        {0, 0, 0, QStringLiteral("Nagios-Template"), {}, 0, false, 0, -1},
        {1, 4, 2, QStringLiteral("Active"), {}, 0, true, 0, 1},
        {1, 1, 1, QStringLiteral("Interval"), {}, 0, false, 0, 2},
    };
    auto* root = new QTreeWidgetItem(Param_VST);
    root->setData(0, kIndexRole, 0);
    QFont heading = Param_VST->font();
    heading.setBold(true);
    root->setFont(0, heading);
    root->setForeground(0, QColor(128, 0, 0));
    ShowTexts(root);
    for (int i = 1; i < static_cast<int>(m_params.size()); ++i) {
        auto* item = new QTreeWidgetItem(root);
        // Each item stores its position in m_params, which is how ParamOf finds its record; row 0
        // belongs to the heading.
        item->setData(0, kIndexRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        ShowTexts(item);
    }
    Param_VST->expandAll();
    m_building = false;
}

TNagTmplMulti_Form::TParam* TNagTmplMulti_Form::ParamOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const int index = item->data(0, kIndexRole).toInt();
    if (index < 0 || index >= static_cast<int>(m_params.size()))
        return nullptr;
    // The cast lets const methods share this lookup with those that change a value. The pointer
    // refers into m_params and is invalid once BuildParams has refilled the vector.
    return const_cast<TParam*>(&m_params[static_cast<size_t>(index)]);
}

QTreeWidgetItem* TNagTmplMulti_Form::ParamItem(int32_t id) const
{
    for (QTreeWidgetItemIterator it(Param_VST); *it; ++it)
        if (const TParam* p = ParamOf(*it); p && p->Id == id)
            return *it;
    return nullptr;
}

void TNagTmplMulti_Form::ShowTexts(QTreeWidgetItem* item)
{
    const TParam* p = ParamOf(item);
    if (!p)
        return;
    item->setText(0, p->Name);
    if (p->Kind != 1)
        return;
    if (p->ValueType == 1) {
        item->setText(1, QStringLiteral("integer"));
        item->setText(2, IntValueColumnText(p->IntValue));
    } else if (p->ValueType == 4) {
        item->setText(1, QStringLiteral("bool"));
        item->setText(2, p->BoolValue ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

void TNagTmplMulti_Form::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Only a tick made by the operator counts. Text changes in the other columns, changes made
    // while m_building is set and changes during an open edit are ignored.
    if (m_building || column != 0 || Editing())
        return;
    Param_VST->setCurrentItem(item);
    // Unticking opens nothing and keeps the stored value: GetParam skips the item, and ticking it
    // again starts the editor with the earlier value.
    if (item->checkState(0) == Qt::Checked)
        OpenEditor(item);
}

void TNagTmplMulti_Form::OpenEditor(QTreeWidgetItem* item)
{
    const TParam* p = ParamOf(item);
    ValInt_Frame->hide();
    ValBool_Frame->hide();
    Frame_Panel->setEnabled(true);
    if (!p || (p->Editor != 1 && p->Editor != 2)) {
        ParamSet_GB->setFixedHeight(kClosedGroupHeight);
        return;
    }
    if (p->Editor == 1) {
        ValInt_Frame->SetName(p->Name);
        ValInt_Frame->SetValue(p->IntValue);
        ValInt_Frame->show();
        ParamSet_GB->setFixedHeight(kIntGroupHeight);
    } else {
        ValBool_Frame->SetCaption(p->Name);
        ValBool_Frame->SetValue(p->BoolValue);
        ValBool_Frame->show();
        ParamSet_GB->setFixedHeight(kBoolGroupHeight);
    }
    // From here until LeaveEditing the tree and the buttons are locked, so no second item can be
    // ticked and OK cannot accept a half-finished edit. The button panel shrinks to one pixel to
    // make room for the editor.
    m_editing = item;
    Param_VST->scrollToItem(item);
    Param_VST->setEnabled(false);
    Bottom_Panel->setEnabled(false);
    Bottom_Panel->setFixedHeight(1);
}

void TNagTmplMulti_Form::EditorOk()
{
    QTreeWidgetItem* item = m_editing;
    TParam* p = ParamOf(item);
    if (p && item->checkState(0) == Qt::Checked) {
        if (p->Editor == 1) {
            p->IntValue = ValInt_Frame->Value;
            // Id 2 is the interval, held to 10..10000: an entry of 3 is stored as 10, and 20000 as
            // 10000. The column text is written afterwards, so it shows the stored value.
            if (p->Id == 2)
                p->IntValue = std::clamp(p->IntValue, kMinInterval, kMaxInterval);
        } else if (p->Editor == 2) {
            p->BoolValue = ValBool_Frame->Value;
        }
        ShowTexts(item);
    }
    LeaveEditing();
    Param_VST->setCurrentItem(nullptr);
    Param_VST->clearSelection();
}

void TNagTmplMulti_Form::CancelEditor()
{
    // Kept in a local because LeaveEditing clears m_editing, and the item still has to be
    // unticked.
    QTreeWidgetItem* item = m_editing;
    LeaveEditing();
    if (item) {
        // With the edit already closed, Editing() no longer holds ItemChanged back, so m_building
        // does it while the tick is removed.
        m_building = true;
        item->setCheckState(0, Qt::Unchecked);
        m_building = false;
    }
    Param_VST->setCurrentItem(nullptr);
    Param_VST->clearSelection();
}

void TNagTmplMulti_Form::LeaveEditing()
{
    m_editing = nullptr;
    ValInt_Frame->hide();
    ValBool_Frame->hide();
    Param_VST->setEnabled(true);
    Frame_Panel->setEnabled(false);
    Bottom_Panel->setEnabled(true);
    Bottom_Panel->setFixedHeight(kButtonPanelHeight);
    ParamSet_GB->setFixedHeight(kClosedGroupHeight);
}

// Reports a parameter only while its item is ticked, which after a finished edit means that its
// value was confirmed. When it returns false, value is left as it was. The alternative stored in
// the variant follows ValueType, so Id 1 gives a bool and Id 2 an int32_t.
bool TNagTmplMulti_Form::GetParam(int32_t id, TParamValue& value) const
{
    for (QTreeWidgetItemIterator it(Param_VST); *it; ++it) {
        const TParam* p = ParamOf(*it);
        if (!p || p->Id != id || p->Kind != 1 || (*it)->checkState(0) != Qt::Checked)
            continue;
        switch (p->ValueType) {
        case 1: value = p->IntValue; return true;
        case 2: value = p->TextValue; return true;
        case 3: value = p->FloatValue; return true;
        case 4: value = p->BoolValue; return true;
        default: return false;
        }
    }
    return false;
}
