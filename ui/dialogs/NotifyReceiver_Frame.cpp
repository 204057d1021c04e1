/*
 * Shows a bound receiver list in a list box and turns four buttons into changes of that list.
 * SetList binds the shared list and has to come first: while none is bound, the click handlers
 * return without doing anything. Adding and deleting change the list first and then call
 * RefreshList, which rebuilds the rows, so that row n stays entry n. The list is shared, not
 * copied, so other holders of the pointer see each change at once.
 */
#include "ui/dialogs/NotifyReceiver_Frame.h"

#include "model/ReceiverLists.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/ReceiverAddr_Form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TNotifyReceiver_Frame::TNotifyReceiver_Frame(TReceiverAddr_Form* addrForm, QWidget* parent)
    : QWidget(parent), m_addrForm(addrForm)
{
    setObjectName("NotifyReceiver_Frame");
    Addr_ListBox = new QListWidget(this);
    Addr_ListBox->setObjectName("Addr_ListBox");
    // The hint serves both as caption and as tool tip, and the object name matches the member that
    // receives the button.
    auto makeButton = [this](const char* name, const QString& hint) {
        auto* b = new QPushButton(hint, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setFlat(true);
        return b;
    };
    Add_TB = makeButton("Add_TB", QStringLiteral("Add Item"));
    Del_TB = makeButton("Del_TB", QStringLiteral("Delete Item"));
    DelAll_TB = makeButton("DelAll_TB", QStringLiteral("Clear List"));
    GetDefault_TB = makeButton("GetDefault_TB", QStringLiteral("Get Default List"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Addr_ListBox, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* b : {Add_TB, Del_TB, DelAll_TB, GetDefault_TB})
        side->addWidget(b);
    side->addStretch(1);
    layout->addLayout(side);

    connect(Add_TB, &QPushButton::clicked, this, &TNotifyReceiver_Frame::AddClick);
    connect(Del_TB, &QPushButton::clicked, this, &TNotifyReceiver_Frame::DelClick);
    connect(DelAll_TB, &QPushButton::clicked, this, &TNotifyReceiver_Frame::DelAllClick);
    connect(GetDefault_TB, &QPushButton::clicked, this, &TNotifyReceiver_Frame::GetDefaultClick);
}

void TNotifyReceiver_Frame::SetList(std::shared_ptr<TAddrList> list, int mode, bool showDefault)
{
    m_list = std::move(list);
    // The mode is kept for two later choices: the caption of the address dialog and the list that
    // GetDefaultClick loads.
    m_mode = mode;
    GetDefault_TB->setVisible(showDefault);
    RefreshList();
}

QString TNotifyReceiver_Frame::DisplayText(const TAddrEntry& entry)
{
    // Address "a@b" with name "Ops" gives "a@b [Ops]"; without a name the brackets are left out
    // too.
    if (entry.Name.isEmpty())
        return entry.Address;
    return entry.Address + QStringLiteral(" [") + entry.Name + QStringLiteral("]");
}

void TNotifyReceiver_Frame::RefreshList()
{
    Addr_ListBox->clear();
    if (!m_list)
        return;
    // A line stands for its entry by position, so that equal texts never mix up two entries.
    for (const TAddrEntry& entry : *m_list)
        Addr_ListBox->addItem(DisplayText(entry));
}

bool TNotifyReceiver_Frame::CheckAddress(const QString& address)
{
    // With no list bound the answer is false as well, but without a message.
    if (!m_list)
        return false;
    for (const TAddrEntry& entry : *m_list) {
        if (entry.Address == address) {
            ui::ShowErrorMessage(QStringLiteral("Address already exists!"));
            return false;
        }
    }
    return true;
}

void TNotifyReceiver_Frame::CopyList(const TAddrList& source, TAddrList& target)
{
    // Appends without clearing the target or looking for duplicates; a caller that wants a
    // replacement empties the target first, as GetDefaultClick does.
    for (const TAddrEntry& entry : source)
        target.push_back(entry);
}

void TNotifyReceiver_Frame::AddClick()
{
    // The order matters: the modal dialog opens only when there is a list to add to, and its
    // fields are read only after it was accepted.
    if (!m_list || !m_addrForm || !m_addrForm->Execute(m_mode))
        return;
    const QString address = m_addrForm->Address();
    const QString name = m_addrForm->Name();
    if (!ReceiverTextValid(address) || !ReceiverTextValid(name)) {
        ui::ShowErrorMessage(QStringLiteral("Address contains invalid characters!"));
        return;
    }
    if (!CheckAddress(address))
        return;
    m_list->push_back({address, name});
    RefreshList();
}

void TNotifyReceiver_Frame::DelClick()
{
    const int row = Addr_ListBox->currentRow();
    // The row comes from the list box but indexes the list, which others may have changed since
    // the last refresh, so it is checked against the list's present size.
    if (!m_list || row < 0 || row >= static_cast<int>(m_list->size()))
        return;
    if (!ui::AskYesNo(QStringLiteral("Delete selected item! Are you sure?")))
        return;
    m_list->erase(m_list->begin() + row);
    RefreshList();
}

void TNotifyReceiver_Frame::DelAllClick()
{
    if (!m_list || !ui::AskYesNo(QStringLiteral("Clear entire list! Are you sure?")))
        return;
    Addr_ListBox->clear();
    ClearReceiverList(m_list.get());
}

void TNotifyReceiver_Frame::GetDefaultClick()
{
    if (!m_list)
        return;
    // An empty list has nothing to lose and is filled without a question.
    if (!m_list->empty() && !ui::AskYesNo(QStringLiteral("Clear entire listand load default list! Are you sure?")))
        return;
    const std::shared_ptr<TAddrList>& defaults = m_mode == 1 ? SmsReceivers : MailReceivers;
    // Taken before the clear: the settings dialog binds the default lists themselves.
    const TAddrList source = defaults ? *defaults : TAddrList();
    Addr_ListBox->clear();
    ClearReceiverList(m_list.get());
    CopyList(source, *m_list);
    RefreshList();
}
