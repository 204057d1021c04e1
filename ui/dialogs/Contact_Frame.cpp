/*
 * Copies a contact record into three line edits and back, without checking or trimming the text.
 * Nothing reaches the record until the owning dialog calls Store.
 */
#include "ui/dialogs/Contact_Frame.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TContact_Frame::TContact_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Contact_Frame1"));
    auto* form = new QFormLayout(this);
    Name_Edit = MakeEdit(this, "Name_Edit", 100);
    Mail_Edit = MakeEdit(this, "Mail_Edit", 100);
    Phone_Edit = MakeEdit(this, "Phone_Edit", 100);
    form->addRow(QStringLiteral("Name"), Name_Edit);
    form->addRow(QStringLiteral("E-Mail"), Mail_Edit);
    form->addRow(QStringLiteral("Phone"), Phone_Edit);
}

// The edits hold at most 100 characters, so a longer value is cut on loading and a later Store
// writes the shortened text back.
void TContact_Frame::Load(const TContactData& contact)
{
    Name_Edit->setText(contact.Name);
    Mail_Edit->setText(contact.EMail);
    Phone_Edit->setText(contact.Phone);
}

void TContact_Frame::Store(TContactData& contact) const
{
    contact.Name = Name_Edit->text();
    contact.EMail = Mail_Edit->text();
    contact.Phone = Phone_Edit->text();
}
