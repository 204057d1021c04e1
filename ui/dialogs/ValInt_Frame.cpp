/*
 * Edits a 32-bit integer as text and reports to the owner. The validator filters each change,
 * OkClick parses the text into Value, and a double click rewrites it in the other notation. Value
 * keeps its last number until OK succeeds.
 */
#include "ui/dialogs/ValInt_Frame.h"

#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/IntValueText.h"
#include "ui/dialogs/ValueEditorOwner.h"

#include <QEvent>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Applies the field's text rule to every change the operator makes, typing and pasting alike.
class TIntTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Refused text is Invalid, never Intermediate, so the line edit drops the change at once.
    State validate(QString& input, int&) const override
    {
        return IntValueTextAllowed(input) ? Acceptable : Invalid;
    }
};

} // namespace

TValInt_Frame::TValInt_Frame(IValueEditorOwner& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    setObjectName("ValInt_Frame");
    Name_Label = new QLabel(this);
    Name_Label->setObjectName("Name_Label");
    // Plain text, so a name containing markup characters is shown literally.
    Name_Label->setTextFormat(Qt::PlainText);
    Value_Edit = new QLineEdit(this);
    Value_Edit->setObjectName("Value_Edit");
    Value_Edit->setValidator(new TIntTextValidator(Value_Edit));
    Value_Edit->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Name_Label);
    layout->addWidget(Value_Edit);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;

    connect(OK_BitBtn, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(Value_Edit, &QLineEdit::returnPressed, this, [this] { OkClick(); });
    connect(Cancel_BitBtn, &QPushButton::clicked, this, [this] { m_owner.CancelEditor(); });
}

void TValInt_Frame::SetName(const QString& name) { Name_Label->setText(name); }

void TValInt_Frame::SetValue(int32_t value)
{
    Value = value;
    Value_Edit->setText(QString::number(value));
}

void TValInt_Frame::OkClick()
{
    const std::optional<int32_t> value = ParseIntValue(Value_Edit->text());
    // Text that gives no number keeps the editor open: Value stays and the owner hears nothing.
    if (!value)
        return;
    Value = *value;
    m_owner.EditorOk();
}

void TValInt_Frame::ToggleNotation()
{
    const std::optional<TIntNotation> toggled = ToggleIntNotation(Value_Edit->text());
    if (!toggled)
        return;
    Value_Edit->setText(toggled->Text);
    // Selects from SelectFrom to the end: with four characters and SelectFrom 2, the last two.
    Value_Edit->setSelection(toggled->SelectFrom, static_cast<int>(toggled->Text.size()) - toggled->SelectFrom);
}

bool TValInt_Frame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Value_Edit && event->type() == QEvent::MouseButtonDblClick) {
        ToggleNotation();
        // Consumed, so the line edit's own double-click word selection cannot replace the one just
        // set.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
