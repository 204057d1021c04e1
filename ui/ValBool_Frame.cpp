/*
 * Edits one boolean with a check box and OK and Cancel buttons. SetCaption() and SetValue()
 * prepare it, and the optional OnOK and OnCancel callbacks tell the user of the frame how it
 * ended.
 */
#include "ui/ValBool_Frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TValBool_Frame::TValBool_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName("ValBool_Frame");
    Value_CB = new QCheckBox(this);
    Value_CB->setObjectName("Value_CB");
    OK_BitBtn = new QPushButton(QStringLiteral("OK"), this);
    OK_BitBtn->setObjectName("OK_BitBtn");
    OK_BitBtn->setDefault(true);
    Cancel_BitBtn = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel_BitBtn->setObjectName("Cancel_BitBtn");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Value_CB);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OK_BitBtn);
    buttons->addWidget(Cancel_BitBtn);
    layout->addLayout(buttons);

    connect(OK_BitBtn, &QPushButton::clicked, this, [this] {
        // Value is stored before OnOK runs, so the callback can read the new state. Cancel leaves
        // both Value and the box as they are.
        Value = Value_CB->isChecked();
        if (OnOK)
            OnOK(this);
    });
    connect(Cancel_BitBtn, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel(this);
    });
}

void TValBool_Frame::SetCaption(const QString& caption) { Value_CB->setText(caption); }

void TValBool_Frame::SetValue(bool value)
{
    Value = value;
    Value_CB->setChecked(value);
}
