#include "ui/dialogs/ValBool_Frame.h"

#include "ui/dialogs/DialogButtons.h"

#include <QVBoxLayout>

TValBool_Frame::TValBool_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName("ValBool_Frame");
    Value_CB = new QCheckBox(this);
    Value_CB->setObjectName("Value_CB");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Value_CB);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;

    connect(OK_BitBtn, &QPushButton::clicked, this, [this] {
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
