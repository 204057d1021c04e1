/*
 * Asks for an address and an optional name in a dialog that is built once and used again for each
 * question. Execute resets it, runs it and reports whether an address was given; the caller then
 * reads Address and Name, whose texts stay in the fields until the next Execute.
 */
#include "ui/dialogs/ReceiverAddr_Form.h"

#include "controls/DialogSeam.h"
#include "ui/dialogs/DialogButtons.h"

#include <QLabel>
#include <QVBoxLayout>

TReceiverAddr_Form::TReceiverAddr_Form(QWidget* parent) : QDialog(parent)
{
    setObjectName("ReceiverAddr_Form");
    setWindowFlag(Qt::Tool, true);
    Addr_Edit = new QLineEdit(this);
    Addr_Edit->setObjectName("Addr_Edit");
    Name_Edit = new QLineEdit(this);
    Name_Edit->setObjectName("Name_Edit");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Recipient Address"), this));
    layout->addWidget(Addr_Edit);
    layout->addWidget(new QLabel(QStringLiteral("Recipient Name (optional)"), this));
    layout->addWidget(Name_Edit);
    const ui::TOkCancel buttons = ui::AddOkCancelRow(this, layout);
    OK_BitBtn = buttons.Ok;
    Cancel_BitBtn = buttons.Cancel;
    resize(320, 150);

    connect(OK_BitBtn, &QPushButton::clicked, this, &TReceiverAddr_Form::OkClick);
    connect(Cancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TReceiverAddr_Form::Execute(int mode)
{
    // Without this the receiver entered last would show up again.
    Addr_Edit->clear();
    Name_Edit->clear();
    setWindowTitle(mode == 1 ? QStringLiteral("Sms Recipient") : QStringLiteral("eMail Recipient"));
    setResult(QDialog::Rejected);
    // The address is tested here too, so true guarantees a non-empty one however the dialog was
    // accepted.
    return ctl::DialogSeam::exec(*this) == QDialog::Accepted && !Address().isEmpty();
}

QString TReceiverAddr_Form::Address() const { return Addr_Edit->text().trimmed(); }
QString TReceiverAddr_Form::Name() const { return Name_Edit->text().trimmed(); }

void TReceiverAddr_Form::OkClick()
{
    // OK with a blank address, spaces included, leaves the dialog open; only Cancel or closing it
    // ends the question without one.
    if (Address().isEmpty())
        return;
    accept();
}
