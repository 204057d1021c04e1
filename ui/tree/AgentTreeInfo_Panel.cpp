/*
 * Fills a set of stacked pages with the focused node's data and shows one page at a time.
 * ShowNodeInfo is the entry point after a focus change: it blanks the Nagios labels, fills the
 * description, contact, MIB or server labels by node kind, refills the two memo pages and then
 * tells the owner through a callback. Filling and page choice are separate, so hidden pages are
 * filled too and SelectInfoPage only swaps visibility, button state and ring colour. The MIB and
 * Nagios pages share one button, whose caption and target follow the agent's protocol.
 */
#include "ui/tree/AgentTreeInfo_Panel.h"

#include "common/RequiredHook.h"

#include "model/NetworkState.h"
#include "controls/ColorFrames.h"
#include "controls/Colour.h"
#include "controls/MyColorButton.h"
#include "model/AgentEntries.h"
#include "ui/dialogs/LinkOpen.h"

#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Background of each page and of the frame's inner ring while it shows ($00BBGGRR).
constexpr ctl::TColor PageColours[] = { 0x00F0E6DC, 0x00DCF0E6, 0x00E6DCF0, 0x00E6DCF0, 0x00DCE6F0, 0x00F0DCE6 };

// The scroll bar is always on, so the width left for the text does not jump when a node with a
// longer text gets the focus.
QPlainTextEdit* Memo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

// Plain text format keeps Qt from reading markup in a value as rich text: a name such as <b>x</b>
// appears literally. Mouse selection lets the operator copy the value.
QLabel* Value(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A page starts hidden, and SelectInfoPage later shows one of them. Without the auto fill, the
// Window colour the constructor puts in the page's palette would not be painted.
QWidget* Page(QWidget* parent, const char* name)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    page->setAutoFillBackground(true);
    page->hide();
    return page;
}

// The one look of every page button: a ring of seven outlines blended from grey to silver, green
// while down, with a small bold caption.
ctl::TMyColorButton* PageButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new ctl::TMyColorButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->ButtonMain().setBmShape(ctl::TBevelShape::bsRect);
    button->ButtonMain().setBmBorderLineWidth(0);
    ctl::TButtonSub& sub = button->ButtonSub();
    sub.setBpLeftForm(ctl::TColorButtonSideForm::fdRect);
    sub.setBpRightForm(ctl::TColorButtonSideForm::fdRect);
    sub.setBpLeftSide(ctl::TColorButtonSideColor::fdOpen);
    sub.setBpRightSide(ctl::TColorButtonSideColor::fdOpen);
    sub.setBpFill(true);
    sub.setBpWidth(7);
    sub.setBpColor1(ctl::clGray);
    sub.setBpColor2(ctl::clSilver);
    sub.setBpDownColor1(13434828);
    sub.setBpDownColor2(49408);
    // Set before the first paint, which takes the font for good.
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(9);
    font.setBold(true);
    button->setFont(font);
    button->setCaption(caption);
    // The design's 80 x 13, wider or taller where this system's font needs it.
    const QFontMetrics metrics(font);
    // With these limits a caption 60 pixels wide keeps the 80 (60 + 8 = 68), while one of 90 gives
    // a button of 98; a font 14 high gives a height of 16.
    button->setFixedSize(std::max(80, metrics.horizontalAdvance(caption) + 8), std::max(13, metrics.height() + 2));
    return button;
}

// A TColor holds red in its lowest byte and blue in its third, the reverse of the usual RGB
// number. So 0x00F0E6DC becomes red 0xDC, green 0xE6, blue 0xF0.
QColor QtColour(ctl::TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The agent's description, link and contact.
TAgentTreeInfoData InfoDataOf(const TInfoData& info, const TContactData& contact)
{
    return { info.Description, info.Link, contact };
}

} // namespace

// Builds the buttons, then the pages, then the connections, and ends in an empty state with the
// description page open. Both links go through Required before any widget is made. The constructor
// does not ask for the focused node; the owner has to call ShowNodeInfo to get the first node's
// data in.
TAgentTreeInfo_Panel::TAgentTreeInfo_Panel(TNetworkState& network, std::function<const TAgentTreeNode*()> focusedNode,
                                           TAgentTreeInfoLinks links, QWidget* parent)
    : QWidget(parent), m_network(network), m_focusedNode(std::move(focusedNode)),
      m_links{Required(std::move(links.AgentListFileName), "the info panel's AgentListFileName"),
              Required(std::move(links.NodeInfoShown), "the info panel's NodeInfoShown")}
{
    setObjectName(QStringLiteral("Info_Panel"));
    InfoTop_Panel = new QWidget(this);
    InfoTop_Panel->setObjectName(QStringLiteral("InfoTop_Panel"));
    Descr_CB = PageButton(InfoTop_Panel, "Descr_CB", QStringLiteral("Description"));
    Contact_CB = PageButton(InfoTop_Panel, "Contact_CB", QStringLiteral("Contact"));
    MibInfo_CB = PageButton(InfoTop_Panel, "MibInfo_CB", QStringLiteral("MIB Info"));
    TreeInfo_CB = PageButton(InfoTop_Panel, "TreeInfo_CB", QStringLiteral("Add. Info"));
    StatusInfo_CB = PageButton(InfoTop_Panel, "StatusInfo_CB", QStringLiteral("Status Info"));
    // Hidden until ShowNodeInfo meets an agent. A hidden widget takes no room in the layout, so
    // the buttons after it close up.
    MibInfo_CB->hide();
    auto* buttons = new QHBoxLayout(InfoTop_Panel);
    buttons->setContentsMargins(2, 2, 2, 2);
    // Buttons() reads the member pointers, so all five buttons must exist before this loop.
    for (ctl::TMyColorButton* b : Buttons())
        buttons->addWidget(b);
    // The stretch takes the spare width and keeps the buttons together at the left.
    buttons->addStretch();

    Info_ColorFrames = new ctl::TColorFrames(this);
    Info_ColorFrames->setObjectName(QStringLiteral("Info_ColorFrames"));
    auto* pages = new QVBoxLayout(Info_ColorFrames);
    // The margin keeps the pages off the frame's edge, where the ring coloured by SelectInfoPage
    // is drawn.
    pages->setContentsMargins(6, 6, 6, 6);

    Descr_Panel = Page(Info_ColorFrames, "Descr_Panel");
    Descr_DisplayMemo = Memo(Descr_Panel, "Descr_DisplayMemo");
    auto* linkPanel = new QWidget(Descr_Panel);
    linkPanel->setObjectName(QStringLiteral("Link_Panel"));
    Link_Edit = new QLineEdit(linkPanel);
    Link_Edit->setObjectName(QStringLiteral("Link_Edit"));
    Link_Edit->setReadOnly(true);
    Link_TB = new QToolButton(linkPanel);
    Link_TB->setObjectName(QStringLiteral("Link_TB"));
    Link_TB->setText(QStringLiteral("Open Link"));
    auto* link = new QHBoxLayout(linkPanel);
    link->setContentsMargins(0, 0, 2, 0);
    link->setSpacing(4);
    link->addWidget(Link_Edit);
    link->addWidget(Link_TB);
    auto* descr = new QVBoxLayout(Descr_Panel);
    descr->setContentsMargins(0, 0, 0, 0);
    descr->addWidget(Descr_DisplayMemo);
    descr->addWidget(linkPanel);

    Contact_Panel = Page(Info_ColorFrames, "Contact_Panel");
    Name_Label = Value(Contact_Panel, "Name_Label");
    Mail_Label = Value(Contact_Panel, "Mail_Label");
    Phone_Label = Value(Contact_Panel, "Phone_Label");
    auto* contact = new QFormLayout(Contact_Panel);
    contact->addRow(QStringLiteral("Name"), Name_Label);
    contact->addRow(QStringLiteral("E-Mail"), Mail_Label);
    contact->addRow(QStringLiteral("Phone"), Phone_Label);

    MibInfo_Panel = Page(Info_ColorFrames, "MibInfo_Panel");
    MibName_Label = Value(MibInfo_Panel, "MibName_Label");
    MibOID_Label = Value(MibInfo_Panel, "MibOID_Label");
    auto* mib = new QFormLayout(MibInfo_Panel);
    mib->addRow(QStringLiteral("MIB"), MibName_Label);
    mib->addRow(QStringLiteral("OID"), MibOID_Label);

    NagiosInfo_Panel = Page(Info_ColorFrames, "NagiosInfo_Panel");
    Url_Label = Value(NagiosInfo_Panel, "Url_Label");
    SvrName_Label = Value(NagiosInfo_Panel, "SvrName_Label");
    Hosts_Label = Value(NagiosInfo_Panel, "Hosts_Label");
    SrvVer_Label = Value(NagiosInfo_Panel, "SrvVer_Label");
    Nagios_TB = new QToolButton(NagiosInfo_Panel);
    Nagios_TB->setObjectName(QStringLiteral("Nagios_TB"));
    Nagios_TB->setText(QStringLiteral("Open Nagios URL"));
    Nagios_TB->hide();
    auto* nagios = new QFormLayout(NagiosInfo_Panel);
    nagios->addRow(QStringLiteral("URL"), Url_Label);
    nagios->addRow(QStringLiteral("Name"), SvrName_Label);
    nagios->addRow(QStringLiteral("Hosts"), Hosts_Label);
    nagios->addRow(QStringLiteral("Version"), SrvVer_Label);
    nagios->addRow(Nagios_TB);

    TreeInfo_Panel = Page(Info_ColorFrames, "TreeInfo_Panel");
    TreeInfo_DisplayMemo = Memo(TreeInfo_Panel, "TreeInfo_DisplayMemo");
    (new QVBoxLayout(TreeInfo_Panel))->addWidget(TreeInfo_DisplayMemo);
    StatusInfo_Panel = Page(Info_ColorFrames, "StatusInfo_Panel");
    StatusInfo_DisplayMemo = Memo(StatusInfo_Panel, "StatusInfo_DisplayMemo");
    (new QVBoxLayout(StatusInfo_Panel))->addWidget(StatusInfo_DisplayMemo);
    // All six pages sit in one vertical layout, and as only one is visible at a time it gets the
    // whole area. The index ties a page to its entry in PageColours, so Pages() and that table
    // must keep the same order and length.
    const std::array<QWidget*, 6> all = Pages();
    for (size_t i = 0; i < all.size(); ++i) {
        QPalette palette = all[i]->palette();
        palette.setColor(QPalette::Window, QtColour(PageColours[i]));
        all[i]->setPalette(palette);
        pages->addWidget(all[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(InfoTop_Panel);
    // The stretch factor gives extra height to the pages, not to the button row.
    layout->addWidget(Info_ColorFrames, 1);

    connect(Descr_CB, &ctl::TOwnControl::OnClick, this, &TAgentTreeInfo_Panel::Descr_CBClick);
    connect(Contact_CB, &ctl::TOwnControl::OnClick, this, &TAgentTreeInfo_Panel::Contact_CBClick);
    connect(MibInfo_CB, &ctl::TOwnControl::OnClick, this, &TAgentTreeInfo_Panel::MibInfo_CBClick);
    connect(TreeInfo_CB, &ctl::TOwnControl::OnClick, this, &TAgentTreeInfo_Panel::TreeInfo_CBClick);
    connect(StatusInfo_CB, &ctl::TOwnControl::OnClick, this, &TAgentTreeInfo_Panel::StatusInfo_CBClick);
    connect(Link_TB, &QToolButton::clicked, this, &TAgentTreeInfo_Panel::Link_TBClick);

    // The start state comes last because SelectInfoPage walks over every page and button and
    // recolours the frame, all of which must exist by then.
    ClearInfo();
    ShowMibInfo({}, {});
    SelectInfoPage(Descr_Panel, Descr_CB);
}

// The order is that of PageColours: the constructor and SelectInfoPage use a page's position here
// as the index of its colour. A new page needs an entry in both, at the same place.
std::array<QWidget*, 6> TAgentTreeInfo_Panel::Pages() const
{
    return { Descr_Panel, Contact_Panel, MibInfo_Panel, NagiosInfo_Panel, TreeInfo_Panel, StatusInfo_Panel };
}

// One fewer than the pages, since MibInfo_CB opens either the MIB or the Nagios page. The order is
// also the order from left to right in the button row.
std::array<ctl::TMyColorButton*, 5> TAgentTreeInfo_Panel::Buttons() const
{
    return { Descr_CB, Contact_CB, MibInfo_CB, TreeInfo_CB, StatusInfo_CB };
}

// Hides every page and releases every button before it turns on the chosen pair, so exactly one of
// each is active whatever was open before. The button is a separate argument because MibInfo_CB
// serves two pages and cannot be derived by position. Both pointers must be non-null.
void TAgentTreeInfo_Panel::SelectInfoPage(QWidget* page, ctl::TMyColorButton* button)
{
    for (QWidget* p : Pages())
        p->hide();
    for (ctl::TMyColorButton* b : Buttons())
        b->ButtonSub().setBpDown(false);
    page->show();
    button->ButtonSub().setBpDown(true);
    const std::array<QWidget*, 6> all = Pages();
    // Gives the frame's ring the page's own colour so that the two look like one surface.
    // StatusInfo_Panel, for example, is at index 5 and sets both ring colours to 0x00F0DCE6; equal
    // ends leave no blend.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == page) {
            Info_ColorFrames->BevelInnerSub().setBpColor1(PageColours[i]);
            Info_ColorFrames->BevelInnerSub().setBpColor2(PageColours[i]);
        }
    // ShowNodeInfo reads this to find out whether the open page must give way when the focus moves
    // above the agents.
    m_selected = page;
    for (ctl::TMyColorButton* b : Buttons())
        b->update();
}

// Overwrites every description and contact field, so an empty value in the data also removes what
// the previous node left there. The MIB, Nagios and memo pages are not touched.
void TAgentTreeInfo_Panel::ShowInfoData(const TAgentTreeInfoData& data)
{
    Descr_DisplayMemo->setPlainText(data.Description);
    Link_Edit->setText(data.Link);
    Name_Label->setText(data.Contact.Name);
    Mail_Label->setText(data.Contact.EMail);
    Phone_Label->setText(data.Contact.Phone);
}

// A default record has empty strings, so showing it blanks the description and contact pages.
void TAgentTreeInfo_Panel::ClearInfo()
{
    ShowInfoData({});
}

// The leading space sets the text off from the label's edge; empty arguments therefore leave a
// single space in each label.
void TAgentTreeInfo_Panel::ShowMibInfo(const QString& name, const QString& oid)
{
    MibName_Label->setText(QLatin1Char(' ') + name);
    MibOID_Label->setText(QLatin1Char(' ') + oid);
}

// Searches and copies while the server list is locked, so the caller can fill its labels after the
// lock is released without holding a pointer into the list. Null entries are skipped, and if two
// servers had the same index the first would win.
std::optional<TNagiosInfo> TAgentTreeInfo_Panel::NagiosInfoOf(int32_t serverIndex)
{
    return m_network.NagiosServerList.withLock([serverIndex](auto& servers) -> std::optional<TNagiosInfo> {
        for (const TNagiosServerRef& server : servers)
            if (server && server->Idx == serverIndex)
                return TNagiosInfo { server->Url, server->Name, static_cast<int>(server->Hosts.size()), server->Version };
        return std::nullopt;
    });
}

// No server blanks all four labels. That differs from a server without hosts, whose host count
// reads "0".
void TAgentTreeInfo_Panel::ShowNagiosInfo(const std::optional<TNagiosInfo>& server)
{
    Nagios_TB->hide();
    Url_Label->setText(server ? server->Url : QString());
    SvrName_Label->setText(server ? server->Name : QString());
    Hosts_Label->setText(server ? QString::number(server->Hosts) : QString());
    SrvVer_Label->setText(server ? server->Version : QString());
}

// Looks up the server the agent is bound to by index; an index without a matching server blanks
// the page. An entry without an agent leaves the labels as they are, which ShowNodeInfo has
// already blanked.
void TAgentTreeInfo_Panel::ShowAgentServer(const TAgentEntry& entry)
{
    if (!entry.Agent)
        return;
    ShowNagiosInfo(NagiosInfoOf(entry.Agent->NagiosBinding().ServerIndex));
}

// The Nagios labels are blanked first because only the agent, template and request cases fill them
// again. With no node, or one of kind nkNone, the method stops there: the other pages keep their
// text and NodeInfoShown is not called.
void TAgentTreeInfo_Panel::ShowNodeInfo()
{
    ShowNagiosInfo(std::nullopt);
    const TAgentTreeNode* node = Focused();
    if (!node || node->Data.Kind == nkNone)
        return;
    const TAgentTreeNodeData& d = node->Data;
    // The MIB or Nagios page belongs to an agent: above agents it has nothing to show, so its
    // button goes and the description takes the place of its page.
    if (d.Kind == nkNetwork || d.Kind == nkRegion || d.Kind == nkCluster) {
        MibInfo_CB->hide();
        if (m_selected == MibInfo_Panel || m_selected == NagiosInfo_Panel)
            SelectInfoPage(Descr_Panel, Descr_CB);
    }
    switch (d.Kind) {
    case nkNetwork:
        ClearInfo();
        ShowInfoData(InfoDataOf(m_network.NetworkData.Info, m_network.NetworkData.Contact));
        ShowMibInfo({}, {});
        break;
    // A node without its record clears the page, as otherwise the previous node's description
    // would stand under the new focus. The cluster and agent cases do the same.
    case nkRegion:
        ShowMibInfo({}, {});
        if (d.Region)
            ShowInfoData(InfoDataOf(d.Region->Info, d.Region->Contact));
        else
            ClearInfo();
        break;
    case nkCluster:
        ShowMibInfo({}, {});
        if (d.ClusterEntry && d.ClusterEntry->Cluster)
            ShowInfoData(InfoDataOf(d.ClusterEntry->Cluster->Data.Info, d.ClusterEntry->Cluster->Data.Contact));
        else
            ClearInfo();
        break;
    case nkAgent:
        ShowMibInfo({}, {});
        MibInfo_CB->show();
        if (d.AgentEntry && d.AgentEntry->Agent) {
            const TAgentData& agent = d.AgentEntry->Agent->Data;
            ShowInfoData(InfoDataOf(agent.Info, agent.Contact));
            // MibInfo_CBClick repeats this protocol test to choose the page, so caption and target
            // must be changed together.
            if (agent.Protocol == apNagios) {
                MibInfo_CB->setCaption(QStringLiteral("Nagios Info"));
                ShowAgentServer(*d.AgentEntry);
            } else {
                MibInfo_CB->setCaption(QStringLiteral("MIB Info"));
                ShowMibInfo(agent.Mib.Name.str(), agent.Mib.Oid);
            }
        } else {
            ClearInfo();
        }
        break;
    // Templates and requests show their agent's description, contact and server. The MIB button
    // and labels are left alone, so they stay as the last agent, or the last node above the
    // agents, set them.
    case nkTemplate:
    case nkRequest:
        if (d.AgentEntry && d.AgentEntry->Agent) {
            const TAgentData& agent = d.AgentEntry->Agent->Data;
            ShowInfoData(InfoDataOf(agent.Info, agent.Contact));
            ShowAgentServer(*d.AgentEntry);
        } else {
            ClearInfo();
        }
        break;
    default:
        break;
    }
    // Both memos are refilled even while their pages are hidden. The callback comes last, so the
    // owner finds the panel already showing the new node.
    ShowTreeInfo();
    ShowStatusInfo();
    m_links.NodeInfoShown();
}

// The text starts empty and is set in every case, so no focus, another node kind or a missing
// record clears the memo.
void TAgentTreeInfo_Panel::ShowTreeInfo()
{
    const TAgentTreeNode* node = Focused();
    QString text;
    if (node) {
        const TAgentTreeNodeData& d = node->Data;
        switch (d.Kind) {
        case nkNetwork:
            text = m_links.AgentListFileName();
            break;
        case nkRegion:
            text = d.Region ? d.Region->Info.Info : QString();
            break;
        case nkCluster:
            text = d.ClusterEntry && d.ClusterEntry->Cluster ? d.ClusterEntry->Cluster->Data.Info.Info : QString();
            break;
        case nkAgent:
            text = d.AgentEntry && d.AgentEntry->Agent ? d.AgentEntry->Agent->Data.Info.Info : QString();
            break;
        case nkTemplate:
        case nkRequest: {
            // The lock starts out empty and is taken only if there is an agent to lock. It lasts
            // to the end of this case's block: the text is copied under it, and the memo is filled
            // after its release, so a Nagios thread does not wait for the widget.
            std::unique_lock<std::mutex> lock;
            if (d.AgentEntry && d.AgentEntry->Agent)
                lock = d.AgentEntry->Agent->LockNagios();
            if (d.Kind == nkTemplate && d.TemplateEntry)
                text = d.TemplateEntry->Info;
            else if (d.Kind == nkRequest && d.RequestEntry)
                text = d.RequestEntry->Info;
            break;
        }
        default:
            break;
        }
    }
    TreeInfo_DisplayMemo->setPlainText(text);
}

// Only templates and requests have a result; for other nodes the memo is cleared. A template gives
// its ResultText, a request its PluginOutput.
void TAgentTreeInfo_Panel::ShowStatusInfo()
{
    const TAgentTreeNode* node = Focused();
    QString text;
    if (node && (node->Data.Kind == nkTemplate || node->Data.Kind == nkRequest)) {
        const TAgentTreeNodeData& d = node->Data;
        // The Nagios threads write the results under the agent's lock.
        std::unique_lock<std::mutex> lock;
        if (d.AgentEntry && d.AgentEntry->Agent)
            lock = d.AgentEntry->Agent->LockNagios();
        if (d.Kind == nkTemplate && d.TemplateEntry)
            text = d.TemplateEntry->ResultText;
        else if (d.Kind == nkRequest && d.RequestEntry)
            text = d.RequestEntry->PluginOutput;
    }
    // The lock went out of scope with the block above, so the widget works on the local copy
    // alone.
    StatusInfo_DisplayMemo->setPlainText(text);
}

void TAgentTreeInfo_Panel::Descr_CBClick()
{
    SelectInfoPage(Descr_Panel, Descr_CB);
}

void TAgentTreeInfo_Panel::Contact_CBClick()
{
    SelectInfoPage(Contact_Panel, Contact_CB);
}

// Uses the agent behind the focused node, which for a template or request is the agent it belongs
// to. The protocol is read at the click, not remembered from the last ShowNodeInfo. Without an
// agent, or with a protocol other than these two, the open page stays.
void TAgentTreeInfo_Panel::MibInfo_CBClick()
{
    const TAgentTreeNode* node = Focused();
    const TAgentEntry* entry = node ? node->Data.AgentEntry : nullptr;
    if (!entry || !entry->Agent)
        return;
    if (entry->Agent->Data.Protocol == apNagios)
        SelectInfoPage(NagiosInfo_Panel, MibInfo_CB);
    else if (entry->Agent->Data.Protocol == apSnmp)
        SelectInfoPage(MibInfo_Panel, MibInfo_CB);
}

// Reads the text again after the switch, so a change made since the node got the focus is picked
// up.
void TAgentTreeInfo_Panel::TreeInfo_CBClick()
{
    SelectInfoPage(TreeInfo_Panel, TreeInfo_CB);
    ShowTreeInfo();
}

// Results can change in the background while the focus stays put, so the click fetches the latest
// one instead of relying on what ShowNodeInfo filled in.
void TAgentTreeInfo_Panel::StatusInfo_CBClick()
{
    SelectInfoPage(StatusInfo_Panel, StatusInfo_CB);
    ShowStatusInfo();
}

// Takes the link from the read-only field, so what opens is what the operator sees, even if the
// node's record has changed since it was shown.
void TAgentTreeInfo_Panel::Link_TBClick()
{
    OpenLink(Link_Edit->text());
}
