/*
 * Edits the binding of an agent to a Nagios server: which server, which host on it, and how it is
 * checked. SetData lists the current servers in the combo box and fills the controls, whose change
 * handlers keep m_copy current; GetData writes the edited fields back to the caller's binding. The
 * host is not typed but chosen in the borrowed host picker, which PickHost feeds with the host
 * list of the selected server. The server list is locked only for the short reads that copy data
 * out of it.
 */
#include "ui/dialogs/SetupNagios_Frame.h"

#include "model/NetworkState.h"
#include "ui/dialogs/HostList_Form.h"
#include "ui/dialogs/StoredSpinValue.h"
#include "ui/dialogs/WorkingCopy.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>

namespace {
// The ranges offered for editing; a stored value outside them is shown and kept as it is.
constexpr int TimeoutLow = 1, TimeoutHigh = 60;
constexpr int IntervalLow = 30, IntervalHigh = 6000;

// The fields of a binding that the frame edits; its server state is the monitoring's.
constexpr auto BindingFields = std::tuple(&TAgentNagiosServer::ServerIndex, &TAgentNagiosServer::Interval,
                                          &TAgentNagiosServer::Timeout, &TAgentNagiosServer::Debug,
                                          &TAgentNagiosServer::Name, &TAgentNagiosServer::Info,
                                          &TAgentNagiosServer::Host);
} // namespace

// Keeps a reference to the server list, which must therefore outlive the frame. The host picker
// may be null; PickHost then does nothing.
TSetupNagios_Frame::TSetupNagios_Frame(TNagiosServerList& servers, THostList_Form* hostPicker, QWidget* parent)
    : QWidget(parent), m_servers(servers), m_hostPicker(hostPicker)
{
    setObjectName("SetupNagios_Frame");
    const QColor lightGrey(0xF1, 0xF1, 0xF0); // 15790321
    Server_ComboBox = new QComboBox(this);
    Server_ComboBox->setObjectName("Server_ComboBox");
    NagiosHost_Edit = new QLineEdit(this);
    NagiosHost_Edit->setObjectName("NagiosHost_Edit");
    NagiosHost_Edit->setReadOnly(true);
    // A double-click goes to the edit and not to the frame, so the frame has to watch the edit's
    // events to open the picker from there.
    NagiosHost_Edit->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(Server_ComboBox), static_cast<QWidget*>(NagiosHost_Edit)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, lightGrey);
        p.setColor(QPalette::Button, lightGrey);
        w->setPalette(p);
    }
    TestUrl_TB = new QToolButton(this);
    TestUrl_TB->setObjectName("TestUrl_TB");
    TestUrl_TB->setText(QStringLiteral("Hosts"));
    TestUrl_TB->setToolTip(QStringLiteral("Get Host-List from Server"));
    Timeout_SpinEdit = new QSpinBox(this);
    Timeout_SpinEdit->setObjectName("Timeout_SpinEdit");
    Timeout_SpinEdit->setRange(TimeoutLow, TimeoutHigh);
    Timeout_SpinEdit->setSuffix(QStringLiteral(" sec"));
    Interval_SpinEdit = new QSpinBox(this);
    Interval_SpinEdit->setObjectName("Interval_SpinEdit");
    Interval_SpinEdit->setRange(IntervalLow, IntervalHigh);
    // The arrows move in steps of 30 from the low end, 30, 60, 90 and so on; other values in the
    // range can still be typed.
    Interval_SpinEdit->setSingleStep(30);
    Interval_SpinEdit->setSuffix(QStringLiteral(" sec"));
    NagiosDebugHttp_CB = new QCheckBox(QStringLiteral("Debug HTTP Response"), this);
    NagiosDebugHttp_CB->setObjectName("NagiosDebugHttp_CB");
    NagiosInfo_Edit = new QLineEdit(this);
    NagiosInfo_Edit->setObjectName("NagiosInfo_Edit");
    NagiosName_Edit = new QLineEdit(this);
    NagiosName_Edit->setObjectName("NagiosName_Edit");
    NagiosName_Edit->hide(); // kept below the visible area, as the binding's name is not edited here

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Nagios-Server"), Server_ComboBox);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(NagiosHost_Edit, 1);
    hostRow->addWidget(TestUrl_TB);
    form->addRow(QStringLiteral("Host"), hostRow);
    form->addRow(QStringLiteral("Timeout"), Timeout_SpinEdit);
    form->addRow(QStringLiteral("check Interval"), Interval_SpinEdit);
    form->addRow(QString(), NagiosDebugHttp_CB);
    form->addRow(QStringLiteral("Info"), NagiosInfo_Edit);

    // The item data holds the server's Idx, which need not equal the row. Row -1, meaning no
    // selection, is stored as ServerIndex -1.
    connect(Server_ComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_copy.ServerIndex = index < 0 ? -1 : Server_ComboBox->itemData(index).toInt();
    });
    connect(NagiosHost_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Host = t; });
    connect(Timeout_SpinEdit, &QSpinBox::valueChanged, this, [this](int v) { m_copy.Timeout = v; });
    connect(Interval_SpinEdit, &QSpinBox::valueChanged, this, [this](int v) { m_copy.Interval = v; });
    connect(NagiosDebugHttp_CB, &QCheckBox::toggled, this, [this](bool on) { m_copy.Debug = on; });
    connect(NagiosInfo_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Info = t; });
    // The hidden edit is still filled and connected, so the name travels with the other fields.
    connect(NagiosName_Edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_copy.Name = t; });
    connect(TestUrl_TB, &QToolButton::clicked, this, &TSetupNagios_Frame::PickHost);
}

void TSetupNagios_Frame::SetData(const TAgentNagiosServer& binding)
{
    const TAgentNagiosServer copy = binding;
    struct TItem {
        QString Text;
        int32_t Idx;
    };
    // Items carry the server's Idx rather than the record, so that nothing here outlives a
    // server deleted later.
    const std::vector<TItem> items = m_servers.withLock([](std::vector<TNagiosServerRef>& servers) {
        std::vector<TItem> out;
        for (const TNagiosServerRef& s : servers)
            if (s)
                out.push_back({s->Name + QStringLiteral(" [") + s->Url + QStringLiteral("]"), s->Idx});
        return out;
    });
    Server_ComboBox->clear();
    int selected = -1;
    for (const TItem& item : items) {
        // count() is read before the item is added, so it is the row this item will get. With
        // servers 4, 7 and 9 and a binding to 7, one item is present when 7 comes up, and selected
        // becomes 1. If an Idx occurs twice, the first row wins.
        if (selected < 0 && item.Idx == copy.ServerIndex)
            selected = Server_ComboBox->count();
        Server_ComboBox->addItem(item.Text, item.Idx);
    }
    // Needed for -1 too: Qt makes the first item added to an empty combo box current, so a binding
    // whose server is gone would otherwise appear bound to the first one.
    Server_ComboBox->setCurrentIndex(selected);
    NagiosName_Edit->setText(copy.Name);
    NagiosInfo_Edit->setText(copy.Info);
    NagiosHost_Edit->setText(copy.Host);
    ui::ShowStoredValue(*Timeout_SpinEdit, TimeoutLow, TimeoutHigh, copy.Timeout);
    ui::ShowStoredValue(*Interval_SpinEdit, IntervalLow, IntervalHigh, copy.Interval);
    NagiosDebugHttp_CB->setChecked(copy.Debug);
    // Clearing and filling the controls ran the handlers, which wrote interim values into m_copy;
    // the binding's own values replace them.
    m_copy = copy;
    // Keeps the copy in step with the combo box. A binding to server 7 when only 4 and 9 exist
    // shows no selection and is written back by GetData as -1, while its host and other fields
    // stay.
    m_copy.ServerIndex = selected < 0 ? -1 : copy.ServerIndex;
}

void TSetupNagios_Frame::GetData(TAgentNagiosServer& binding) const
{
    ui::WriteWorkingCopy(binding, m_copy, BindingFields);
}

// Reached from the Hosts button and from a double-click on the host edit. Does nothing until a
// server is chosen.
void TSetupNagios_Frame::PickHost()
{
    if (m_copy.ServerIndex < 0 || !m_hostPicker)
        return;
    const int32_t idx = m_copy.ServerIndex;
    // Looks the server up again by Idx, as it may have been deleted since SetData; the picker then
    // opens with an empty list. The list is returned by value, so the lock is not held while the
    // dialog is open.
    m_hostPicker->Hosts = m_servers.withLock([idx](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& s : servers)
            if (s && s->Idx == idx)
                return s->Hosts;
        return TNagiosHostList();
    });
    // Setting the text fires textChanged, which stores the chosen host in m_copy. On Cancel the
    // old host stays.
    if (m_hostPicker->Execute())
        NagiosHost_Edit->setText(m_hostPicker->GetSelected());
    // Emptied on OK and Cancel alike, but only after GetSelected has been read, so the picker does
    // not keep this server's hosts.
    m_hostPicker->Hosts.clear();
}

bool TSetupNagios_Frame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NagiosHost_Edit && event->type() == QEvent::MouseButtonDblClick) {
        PickHost();
        // Consumes the double-click, so the edit does not also select a word; other events take
        // the normal route.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
