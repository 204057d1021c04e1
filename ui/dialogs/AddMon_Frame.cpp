/*
 * Builds the panel that edits a monitoring slot and clears the slot's template assignment on
 * request. The buttons in the top and bottom panels are placed by hand, so an event filter watches
 * both panels and repeats the placing whenever one is resized. Clearing writes straight to the
 * borrowed slot, while the OK button only emits Accepted().
 */
#include "ui/dialogs/AddMon_Frame.h"

#include "controls/CommonDialogs.h"
#include "model/VeskAgent.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* TopButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // The hint's first letter serves as the button's face, so "Assign Template" shows as "A".
    button->setText(hint.left(1));
    button->setFixedSize(28, 28);
    return button;
}

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps a name or description that contains markup from being rendered as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TAddMon_Frame::TAddMon_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddMon_Frame"));
    Top_Panel = new QFrame(this);
    Top_Panel->setObjectName(QStringLiteral("Top_Panel"));
    Top_Panel->setFixedHeight(34);
    Assign_TB = TopButton(Top_Panel, "Assign_TB", QStringLiteral("Assign Template"));
    DelTmpl_TB = TopButton(Top_Panel, "DelTmpl_TB", QStringLiteral("Clear Template Assignment"));
    Separator = new QFrame(Top_Panel);
    Separator->setFrameShape(QFrame::VLine);
    Separator->setFixedSize(8, 28);
    List_TB = TopButton(Top_Panel, "List_TB", QStringLiteral("List SNMP Operations"));
    Edior_TB = TopButton(Top_Panel, "Edior_TB", QStringLiteral("Template Editor"));
    Help_TB = TopButton(Top_Panel, "Help_TB", QStringLiteral("Help"));
    // Installed once the buttons exist, because LayoutTopButtons() uses them all without a null
    // check.
    Top_Panel->installEventFilter(this);

    auto* templ = new QGroupBox(QStringLiteral("Monitoring Template"), this);
    Idx_Label = ValueLabel(templ, "Idx_Label");
    Name_Label = ValueLabel(templ, "Name_Label");
    OP_Label = ValueLabel(templ, "OP_Label");
    Descr_Label = ValueLabel(templ, "Descr_Label");
    auto* labels = new QFormLayout;
    labels->addRow(QStringLiteral("Index"), Idx_Label);
    labels->addRow(QStringLiteral("Name"), Name_Label);
    labels->addRow(QStringLiteral("Operations"), OP_Label);
    labels->addRow(QStringLiteral("Description"), Descr_Label);
    auto* properties = new QGroupBox(templ);
    auto* notification = new QGroupBox(QStringLiteral("Notification"), this);
    // The switches are spread over two group boxes, one inside the template box and one below it,
    // but all are reached through Props.
    Props = BuildTemplatePropertyGroups(properties, notification);
    auto* templLayout = new QVBoxLayout(templ);
    templLayout->addLayout(labels);
    templLayout->addWidget(properties);

    Bottom_Panel = new QFrame(this);
    Bottom_Panel->setObjectName(QStringLiteral("Bottom_Panel"));
    Bottom_Panel->setFixedHeight(40);
    OK_BitBtn = new QPushButton(QStringLiteral("OK"), Bottom_Panel);
    OK_BitBtn->setObjectName(QStringLiteral("OK_BitBtn"));
    Bottom_Panel->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Top_Panel);
    layout->addWidget(templ);
    layout->addWidget(notification);
    layout->addWidget(Bottom_Panel);

    connect(DelTmpl_TB, &QToolButton::clicked, this, &TAddMon_Frame::DelTmpl_TBClick);
    connect(OK_BitBtn, &QPushButton::clicked, this, &TAddMon_Frame::Accepted);
    LayoutTopButtons();
    LayoutBottom();
}

bool TAddMon_Frame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Top_Panel)
            LayoutTopButtons();
        else if (watched == Bottom_Panel)
            LayoutBottom();
    }
    // The event is passed on, not consumed, so the panels still handle their own resize.
    return QWidget::eventFilter(watched, event);
}

void TAddMon_Frame::LayoutTopButtons()
{
    // With the panel 34 high and the buttons 28, top is 3. The widgets then start at x = 8, 40,
    // 72, 84 and 116, since the separator is only 8 wide.
    const int top = (Top_Panel->height() - Assign_TB->height()) / 2;
    int left = 8;
    for (QWidget* w : { static_cast<QWidget*>(Assign_TB), static_cast<QWidget*>(DelTmpl_TB), static_cast<QWidget*>(Separator),
             static_cast<QWidget*>(List_TB), static_cast<QWidget*>(Edior_TB) }) {
        w->move(left, top);
        left += w->width() + 4;
    }
    // Help keeps to the right edge, apart from the row above, so it moves with the panel's width.
    Help_TB->move(Top_Panel->width() - 8 - Help_TB->width(), top);
}

void TAddMon_Frame::LayoutBottom()
{
    const int margin = 8;
    // The button fills the panel's width less both margins. The lower bound of 1 keeps the width
    // positive while the panel is still narrower than 17 pixels.
    OK_BitBtn->setGeometry(margin, (Bottom_Panel->height() - 28) / 2, std::max(1, Bottom_Panel->width() - 2 * margin), 28);
}

// Asks first, then resets the slot and the controls together. The slot changes at once, without
// waiting for OK.
void TAddMon_Frame::DelTmpl_TBClick()
{
    const int answer = ctl::ShowMsgDlg(ctl::TMsgDlgType::mtConfirmation, QStringLiteral("brakovel-Orvanta"),
        QStringLiteral("Current Template Assignment will be cleared! Are you sure?"), QStringLiteral("Yes"),
        QStringLiteral("Cancel"), QString(), -1, -1, -1, 2);
    // Any answer but mrOk leaves the slot and the controls untouched.
    if (answer != ctl::mrOk)
        return;
    // The frame may have no slot; the controls are reset all the same.
    if (Slot)
        *Slot = TMonitorSlot {};
    Idx_Label->clear();
    Name_Label->clear();
    Descr_Label->clear();
    // These are fixed values, not read back from the slot, so a change to the defaults of
    // TMonitorSlot has to be matched here.
    OP_Label->setText(QStringLiteral("0"));
    Props.Active_CB->setChecked(false);
    Props.NotifyMail_CB->setChecked(false);
    Props.NotifySms_CB->setChecked(false);
    Props.GlobSate_CB->setChecked(false);
    Props.ErrTime_SpinEdit->setValue(15);
}
