/*
 * Edits one Boolean in a check box and reports OK or Cancel to the owner. Value changes at
 * SetValue and at OK, not with each click on the box, so a cancelled edit leaves it as it was.
 */
#include "ui/dialogs/ValBool_Frame.h"

#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/ValueEditorOwner.h"

#include <QVBoxLayout>

TValBool_Frame::TValBool_Frame(IValueEditorOwner& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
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
        // Set before EditorOk, because the owner takes the result from Value.
        Value = Value_CB->isChecked();
        m_owner.EditorOk();
    });
    connect(Cancel_BitBtn, &QPushButton::clicked, this, [this] { m_owner.CancelEditor(); });
}

void TValBool_Frame::SetCaption(const QString& caption) { Value_CB->setText(caption); }

void TValBool_Frame::SetValue(bool value)
{
    Value = value;
    Value_CB->setChecked(value);
}
