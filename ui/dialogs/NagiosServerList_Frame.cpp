/*
 * Shows the servers of the network state's NagiosServerList as rows of a tree and lets the user
 * add, edit, delete and switch them. FillList copies the records under the list's lock and builds
 * the rows from the copies, while m_rows keeps the references in row order, so a row number leads
 * back to its record. The button handlers find their record through the focused row, run the
 * server dialog or a question, change the record or list under the lock and then fill the list
 * again. A tick in the state column updates its own row only. m_filling separates the frame's own
 * item writes from the user's.
 */
#include "ui/dialogs/NagiosServerList_Frame.h"

#include "common/RequiredHook.h"

#include "common/CommonDefs.h"
#include "common/LogMessage.h"
#include "model/NetworkState.h"
#include "model/ModelInit.h"
#include "model/VeskAgent.h"
#include "common/VeskDataDefs.h"
#include "ui/ItemTextWidth.h"
#include "ui/dialogs/DialogMessages.h"
#include "ui/dialogs/SetupNagiosSvr_Form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A new pixmap has undefined content, so it is filled transparent first. The 12 by 12 circle
// starts at 1,1 in the 14 by 14 pixmap, which leaves room for its outline.
QIcon Lamp(const QColor& colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::darkGray);
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    return QIcon(pixmap);
}

// The button is made without a parent; the layouts in the constructor hand it to the group box,
// which then owns it.
QPushButton* Button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// serverForm is read at once for its network, so it must not be null. The connections come last,
// so the set-up itself raises none of the handlers.
TNagiosServerList_Frame::TNagiosServerList_Frame(TSetupNagiosSvr_Form* serverForm,
                                                 std::function<bool(QString* error)> saveServerFile, QWidget* parent)
    : QWidget(parent), m_network(serverForm->Network()), m_serverForm(serverForm),
      m_saveServerFile(Required(std::move(saveServerFile), "the server list's SaveNagiosServerFile"))
{
    setObjectName(QStringLiteral("NagiosServerList_Frame"));
    AddResp_TB = Button("AddResp_TB", QStringLiteral("Add Server"));
    EditResp_TB = Button("EditResp_TB", QStringLiteral("Edit Server"));
    DelResp_TB = Button("DelResp_TB", QStringLiteral("Delete Server"));
    Nagios_VST = new QTreeWidget;
    Nagios_VST->setObjectName(QStringLiteral("Nagios_VST"));
    Nagios_VST->setRootIsDecorated(false);
    Nagios_VST->setColumnCount(ColumnCount);
    Nagios_VST->setHeaderLabels({QStringLiteral("State"), QStringLiteral("Name"), QStringLiteral("Hosts"),
                                 QStringLiteral("last Check"), QStringLiteral("Version"), QStringLiteral("Address")});
    QFont font = Nagios_VST->font();
    // Set before FitColumns, which measures the texts with the tree's font.
    font.setPointSize(8);
    Nagios_VST->setFont(font);
    // A stretched last section would take its width from the view, not from FitColumns.
    Nagios_VST->header()->setStretchLastSection(false);
    FitColumns();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddResp_TB);
    buttons->addWidget(EditResp_TB);
    buttons->addWidget(DelResp_TB);
    buttons->addStretch();
    auto* group = new QGroupBox(QStringLiteral("Nagios-Server List"));
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(buttons);
    inner->addWidget(Nagios_VST, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    connect(AddResp_TB, &QPushButton::clicked, this, &TNagiosServerList_Frame::AddResp_TBClick);
    connect(EditResp_TB, &QPushButton::clicked, this, &TNagiosServerList_Frame::EditResp_TBClick);
    connect(DelResp_TB, &QPushButton::clicked, this, &TNagiosServerList_Frame::DelResp_TBClick);
    // The handler takes no item: it edits the current row, which the double click has just made
    // current.
    connect(Nagios_VST, &QTreeWidget::itemDoubleClicked, this, [this] { EditResp_TBClick(); });
    connect(Nagios_VST, &QTreeWidget::itemChanged, this, &TNagiosServerList_Frame::Nagios_VSTChecked);
}

// Both callers hold the list's lock, since the server check writes the same fields. Name, address
// and version stay, so the row still shows the last known version after a reset.
void TNagiosServerList_Frame::ResetServer(TNagiosServer& server)
{
    server.LastCheck = DateTimeNever;
    server.State = ssInactive;
    server.Hosts.clear();
}

// Works on a copy, so no lock is needed while painting. The lamp is green or red only for an
// active server with a result; an active one just reset has state ssInactive and shows grey, with
// "n/a" for hosts and last check. Writing the items raises itemChanged, so callers set m_filling
// around it.
void TNagiosServerList_Frame::ShowRow(QTreeWidgetItem* item, const TNagiosServer& server)
{
    QColor lamp = Qt::gray;
    if (server.Active && server.State == ssOk)
        lamp = Qt::green;
    else if (server.Active && server.State == ssError)
        lamp = Qt::red;
    item->setIcon(ColState, Lamp(lamp));
    item->setCheckState(ColState, server.Active ? Qt::Checked : Qt::Unchecked);
    item->setText(ColName, server.Name);
    item->setText(ColHosts, server.Hosts.empty() ? QStringLiteral("n/a") : QString::number(server.Hosts.size()));
    item->setText(ColLastCheck, server.LastCheck == DateTimeNever
                                    ? QStringLiteral("n/a")
                                    : FormatDateTimeF(QDateTimeFromDateTime(server.LastCheck), DefaultFormatCopy));
    item->setText(ColVersion, server.Version);
    item->setText(ColAddress, server.Url);
    const QColor text = server.Active ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
    for (int c = 0; c < ColumnCount; ++c)
        item->setForeground(c, text);
    QFont name = Nagios_VST->font();
    name.setBold(server.Active);
    item->setFont(ColName, name);
    // Must follow the loop above, which gives the name column the common text colour too.
    if (server.Active)
        item->setForeground(ColName, QColor(0x80, 0, 0));
}

// Takes the list's lock itself, so it must be called without it. Null entries are skipped in both
// the tree and m_rows, which keeps the two in step. If the focused server has left the list, no
// row matches and none is made current here.
void TNagiosServerList_Frame::FillList()
{
    const TNagiosServerRef focused = FocusedServer();
    // Copies taken under the lock: the server check writes the run-time fields meanwhile.
    std::vector<std::pair<TNagiosServerRef, TNagiosServer>> shown;
    m_network.NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& servers) {
        for (const TNagiosServerRef& s : servers)
            if (s)
                shown.emplace_back(s, *s);
    });
    // Nagios_VSTChecked would otherwise see the check states written below as ticks by the user.
    m_filling = true;
    Nagios_VST->clear();
    m_rows.clear();
    for (const auto& [ref, copy] : shown) {
        auto* item = new QTreeWidgetItem(Nagios_VST);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        ShowRow(item, copy);
        m_rows.push_back(ref);
        if (ref == focused)
            Nagios_VST->setCurrentItem(item);
    }
    m_filling = false;
    FitColumns();
}

void TNagiosServerList_Frame::FitColumns()
{
    // Each column as wide as its caption and its rows ask, "last Check" at least as wide as a whole
    // time: the address, the last column, starts in sight, and a long one scrolls instead of
    // being cut. Measured, not asked of the view: a list on a page not shown yet reports too little.
    const QDateTime latest(QDate(2026, 12, 28), QTime(23, 58, 58));
    for (int c = 0; c < ColumnCount; ++c) {
        // With no rows, as in the constructor, the caption and the sample time alone decide the
        // width.
        int width = Nagios_VST->header()->sectionSizeHint(c);
        if (c == ColLastCheck)
            width = std::max(width, ui::ItemTextWidth(*Nagios_VST, FormatDateTimeF(latest, DefaultFormatCopy), Nagios_VST->font()));
        for (int row = 0; row < Nagios_VST->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = Nagios_VST->topLevelItem(row);
            const bool pictured = !item->icon(c).isNull();
            // Text alone would be too narrow for the state column, so its check box and lamp are
            // counted in. An icon size that is not set in the view counts as 16 by 16.
            width = std::max(width, ui::ItemTextWidth(*Nagios_VST, item->text(c), item->font(c),
                (item->data(c, Qt::CheckStateRole).isValid() ? QStyleOptionViewItem::HasCheckIndicator
                                                             : QStyleOptionViewItem::ViewItemFeatures {})
                    | (pictured ? QStyleOptionViewItem::HasDecoration : QStyleOptionViewItem::ViewItemFeatures {}),
                pictured ? Nagios_VST->iconSize().isValid() ? Nagios_VST->iconSize() : QSize(16, 16) : QSize()));
        }
        Nagios_VST->setColumnWidth(c, width);
    }
}

// The range check also takes the -1 that the tree gives for an item it does not hold; the answer
// is then null.
TNagiosServerRef TNagiosServerList_Frame::ServerAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}

TNagiosServerRef TNagiosServerList_Frame::FocusedServer() const
{
    QTreeWidgetItem* item = Nagios_VST->currentItem();
    return item ? ServerAt(Nagios_VST->indexOfTopLevelItem(item)) : nullptr;
}

// The new record is not in the list while the dialog is open, so no lock is needed to prepare it.
// A failed save is only logged: the server stays in the list and in the view.
void TNagiosServerList_Frame::AddResp_TBClick()
{
    auto server = std::make_shared<TNagiosServer>();
    InitNagiosServer(server.get(), m_network.NextServerId);
    m_serverForm->Server = server;
    m_serverForm->AddMode = true;
    // The dialog appends the record to the list at its OK; on Cancel nobody else holds it.
    const bool added = m_serverForm->Execute() == QDialog::Accepted;
    m_serverForm->Server = nullptr;
    if (!added)
        return;
    FillList();
    QString reason;
    if (!m_saveServerFile(&reason))
        LogMessage(QStringLiteral("The Nagios server file could not be saved: ") + reason, LOG_ERROR);
}

// The local reference keeps the record alive while the modal dialog is open, even if it leaves the
// list meanwhile.
void TNagiosServerList_Frame::EditResp_TBClick()
{
    const TNagiosServerRef server = FocusedServer();
    if (!server)
        return;
    m_serverForm->Server = server;
    m_serverForm->AddMode = false;
    const bool edited = m_serverForm->Execute() == QDialog::Accepted;
    m_serverForm->Server = nullptr;
    if (!edited)
        return;
    // The next check pass asks the (maybe new) address again.
    m_network.NagiosServerList.withLock([&](auto&) { ResetServer(*server); });
    // Called after the lock has been released, as in the other handlers.
    NagiosServersChanged();
    FillList();
}

void TNagiosServerList_Frame::DelResp_TBClick()
{
    const TNagiosServerRef server = FocusedServer();
    if (!server)
        return;
    if (!ui::AskYesNo(QStringLiteral("Delete the selected Nagios-Server entry! Are you sure?"), QStringLiteral("Cancel")))
        return;
    m_network.NagiosServerList.withLock([&](std::vector<TNagiosServerRef>& servers) {
        // Removes by identity of the record, not by row, so a list that changed during the
        // question still loses the right server.
        servers.erase(std::remove(servers.begin(), servers.end(), server), servers.end());
    });
    NagiosServersChanged();
    FillList();
}

// Runs for item changes made by code as well, so it returns while m_filling is set or when another
// column changed. Switching in either direction resets the run-time fields. The copy returned from
// under the lock is what the row then shows.
void TNagiosServerList_Frame::Nagios_VSTChecked(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != ColState)
        return;
    const TNagiosServerRef server = ServerAt(Nagios_VST->indexOfTopLevelItem(item));
    if (!server)
        return;
    const bool active = item->checkState(ColState) == Qt::Checked;
    const TNagiosServer shown = m_network.NagiosServerList.withLock([&](auto&) {
        server->Active = active;
        ResetServer(*server);
        return *server;
    });
    NagiosServersChanged();
    // ShowRow writes the state column, which would call this handler again and reset the server
    // once more.
    m_filling = true;
    ShowRow(item, shown);
    m_filling = false;
}
