// Walks the windows of the running console: the main window as it starts, at its default width
// and in compact mode, and every other window and dialog the start-up created, each shown at its
// default size. In all of them every text must be readable. Pictures of them go to the test
// output for a person to look at.
#include "console/SnmpClientMain_Form.h"
#include "console/About_Form.h"
#include "common/LogMessage.h"
#include "log/LogProperties.h"
#include "log/window/LogListModel.h"
#include "log/window/Log_Form.h"
#include "console/Status_Frame.h"
#include "tests/console/RunningConsole.h"
#include "tests/ui/tree/TextFit.h"
#include "tests/support/TestEnv.h"
#include "platform/Screens.h"
#include "ui/views/ClusterSiteView_Form.h"
#include "ui/views/ClusterStatus_Form.h"
#include "ui/views/ConsoleViews.h"
#include "ui/views/SNMPClient_Frame.h"
#include "ui/views/StaticSiteView_Form.h"
#include "ui/views/StatusView_Frame.h"
#include "ui/views/TreeViewCommands.h"
#include "controls/CanvasPanelEx.h"
#include "controls/DialogSeam.h"
#include "controls/MyColorButton.h"
#include "model/AgentEntries.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QFontMetrics>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class WindowWalk : public TRunningConsole {
protected:
    void SetUp() override
    {
        TRunningConsole::SetUp();
        MakeLogWindow();
    }

    // The strip's fields at their longest.
    void FillStrip()
    {
        TStatus_Frame* strip = form->Status_Frame();
        strip->SetText(TStripLabel::NagiosServers_Label, QStringLiteral("99"));
        strip->SetText(TStripLabel::NagiosServersErr_Label, QStringLiteral("99"));
        strip->SetText(TStripLabel::IpAddr_Label, QStringLiteral("255.255.255.255"));
        strip->SetText(TStripLabel::AgentNo_Label, QStringLiteral("10000"));
        strip->SetText(TStripLabel::SysStart_CPanel, QStringLiteral("2026-12-16 23:59:59"));
        QCoreApplication::processEvents();
    }

    static void Save(QWidget& window, const QString& name)
    {
        EXPECT_TRUE(window.grab().save(TestEnv::outputDir() + name + ".png")) << name.toStdString();
    }

    // The windows of the console besides the main window: made by the start-up, hidden, and the
    // first cluster's two windows, which are made when first needed (made here for the walk).
    // One of each kind: a pool of equal windows (the site tiles) is walked by its first.
    std::vector<QWidget*> OtherWindows()
    {
        TAgentTreeNode* cluster = NodeOfKind(nkCluster);
        EXPECT_TRUE(cluster && form->Views().EnsureStatusForm(cluster->Data.ClusterEntry));
        std::vector<QWidget*> windows;
        QSet<QString> kinds;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form.get() && w->isWindow() && !w->inherits("QMenu") && !w->inherits("QTipLabel")
                && !w->inherits("QComboBoxPrivateContainer") && w->windowType() != Qt::Desktop
                && !kinds.contains(QString::fromLatin1(w->metaObject()->className()))) {
                kinds.insert(QString::fromLatin1(w->metaObject()->className()));
                windows.push_back(w);
            }
        return windows;
    }
};

QString Joined(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

TEST_F(WindowWalk, TheMainWindowsTextsCanBeReadAtItsDefaultWidthAndInCompactMode)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    FillStrip();
    EXPECT_EQ(form->width(), 850);
    EXPECT_TRUE(TextFit::CutTexts(form.get()).isEmpty()) << qPrintable(Joined(TextFit::CutTexts(form.get())));
    Save(*form, "main_window_850");

    // Compact mode as the operator reaches it: a click on the strip's button.
    QToolButton* button = form->Status_Frame()->MinMax_TB;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(form->CompactMode());
    QCoreApplication::processEvents();
    EXPECT_EQ(form->width(), 850);
    EXPECT_TRUE(TextFit::CutTexts(form.get()).isEmpty()) << qPrintable(Joined(TextFit::CutTexts(form.get())));
    Save(*form, "main_window_compact_strip");
    form->ShutdownConsole();
}

TEST_F(WindowWalk, EveryOtherWindowsTextsCanBeReadAtItsDefaultSize)
{
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    int walked = 0;
    int texts = 0;
    for (QWidget* window : OtherWindows()) {
        const bool wasShown = window->isVisible();
        window->show();
        QCoreApplication::processEvents();
        ++walked;
        texts += TextFit::TextControls(window);
        const QStringList faults = TextFit::CutTextsOnEveryPage(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " " << Joined(faults).toStdString();
        QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
        Save(*window, QStringLiteral("window_") + name);
        if (!wasShown)
            window->hide();
    }
    EXPECT_GE(walked, 10);
    // The walk looked at the windows' texts, not at empty shells.
    EXPECT_GE(texts, 150) << texts;
    form->ShutdownConsole();
}

// The x range of the pixels of a colour in an image; empty when there is none.
std::pair<int, int> ColumnsOf(const QImage& image, QRgb colour)
{
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// The longest short names (15 characters) of a cluster and its agent: the title bars of the
// cluster's status and site windows show the name whole and clear of their buttons, and the
// agent's status tile shows its name whole.
TEST_F(WindowWalk, LongShortNamesStayWholeAndClearOfTheButtons)
{
    QString xml = AgentListXml::Make(options);
    xml.replace("<NAME>Plant</NAME>", "<NAME>Plant</NAME><SHORTNAME>Plant-Cluster-1</SHORTNAME>");
    xml.replace("<NAME>web-agent</NAME>", "<NAME>web-agent</NAME><SHORTNAME>web-agent-north</SHORTNAME>");
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, xml));
    Start();
    TAgentTreeNode* cluster = NodeOfKind(nkCluster);
    ASSERT_TRUE(cluster && cluster->Data.ClusterEntry);
    TClusterEntry* entry = cluster->Data.ClusterEntry;
    if (const TClusterStatus_Form* shown = TConsoleViews::StatusFormOf(entry); !shown || !shown->isVisible())
        form->Views().Commands().ToggleClusterStatusView(entry);
    if (const TClusterSiteView_Form* shown = TConsoleViews::SiteFormOf(entry); !shown || !shown->isVisible())
        form->Views().Commands().ToggleClusterSiteView(entry);
    TClusterStatus_Form* status = TConsoleViews::StatusFormOf(entry);
    TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(entry);
    ASSERT_TRUE(status && site);
    ASSERT_TRUE(status->isVisible() && site->isVisible());
    QCoreApplication::processEvents();
    Save(*status, "status_window_long_name");
    Save(*site, "site_window_long_name");

    // Each bar painted without its buttons: where its caption lies, against where the buttons are.
    const QRgb caption = qRgb(0xFF, 0xFF, 0x80);
    for (QWidget* window : {static_cast<QWidget*>(status), static_cast<QWidget*>(site)}) {
        ctl::TCanvasPanelEx* bar = nullptr;
        for (ctl::TCanvasPanelEx* panel : window->findChildren<ctl::TCanvasPanelEx*>())
            if (panel->Caption() == "Plant-Cluster-1")
                bar = panel;
        ASSERT_TRUE(bar) << window->windowTitle().toStdString();
        std::vector<QRect> buttons;
        for (ctl::TCanvasPanelEx* button : bar->findChildren<ctl::TCanvasPanelEx*>())
            if (button->isVisible()) {
                buttons.push_back(button->geometry());
                button->hide();
            }
        ASSERT_FALSE(buttons.empty());
        const auto [first, last] = ColumnsOf(bar->grab().toImage(), caption);
        for (ctl::TCanvasPanelEx* button : bar->findChildren<ctl::TCanvasPanelEx*>())
            button->show();
        ASSERT_LE(first, last) << "no caption drawn on " << window->windowTitle().toStdString();
        EXPECT_GT(last - first, QFontMetrics(bar->font()).horizontalAdvance("Plant-Cluster-1") * 3 / 4);
        for (const QRect& button : buttons)
            EXPECT_TRUE(last < button.left() || first > button.right())
                << window->windowTitle().toStdString() << ": caption " << first << ".." << last << " under a button at "
                << button.left() << ".." << button.right();
    }

    // The status tile's name in the font it is drawn in fits its name field.
    auto* tile = TConsoleViews::StatusTileOf(*NodeOfKind(nkAgent)->Data.AgentEntry);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->Caption(), "web-agent-north");
    EXPECT_LE(QFontMetrics(tile->NameFont()).horizontalAdvance(tile->Caption()), tile->NameRect().width());
    form->ShutdownConsole();
}

// The columns of an image in [left, right] where a text's light pixels lie on the tile's dark
// ground, in the rows of the band given; the light of a name is yellow, of a caption cyan.
QList<int> LightColumns(const QImage& image, const QRect& band, int left, int right, bool yellow)
{
    QList<int> columns;
    for (int x = left; x <= right; ++x)
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 0x90 && (yellow ? c.red() > 0x90 : c.blue() > 0x90)) {
                columns << x;
                break;
            }
        }
    return columns;
}

// Two agents of twenty-character names, each with twenty active templates of six-character short
// names: every text their site tiles paint fits its place, in the cluster's site window with the
// tiles expanded by their M buttons and in the single-agent view, and no name or caption is
// painted beyond its place.
TEST_F(WindowWalk, TheNamesAndCaptionsASiteTilePaintsCanBeRead)
{
    const QStringList names = {QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), QStringLiteral("Storage-array-north1")};
    const QStringList shortNames = {"WWWWWW", "mmmmmm", "MMMMMM", "Memory", "DiskIO", "HTTP-1", "Uptime", "MySQL5",
                                    "OOOOOO", "Swap_2", "T_10",   "Procs",  "NTP",    "SMART", "Raid-5", "Users",
                                    "Ping",   "Mail",   "Backup", "Zz-Q99"};
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Orvanta_Agent_List>
 <NETWORK level="0"><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Net</NAME></NETWORK>
 <REGION level="1"><REGION_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>North</NAME></REGION_DATA></REGION>
 <CLUSTER level="2"><CLUSTER_DATA><IDX>0</IDX><EXPANDED>1</EXPANDED><NAME>Plant</NAME></CLUSTER_DATA></CLUSTER>
)");
    for (int a = 0; a < names.size(); ++a) {
        xml += QStringLiteral(R"( <AGENT level="3"><AGENT_DATA><IDX>%1</IDX><NAME>%2</NAME><AGENT_PROTOCOL>0</AGENT_PROTOCOL>
  <AGENT_CONNECTION><IP>127.0.0.1</IP><AUTOCONNECT>0</AUTOCONNECT></AGENT_CONNECTION>
  <AGENT_NAGIOS_MONITORING><NAGIOS_TEMPLATE>
)")
                   .arg(a)
                   .arg(names[a]);
        for (int t = 0; t < shortNames.size(); ++t)
            xml += QStringLiteral("   <NAGIOS_TEMPLATE_ENTRY><sName>t%1</sName><monInterval>3600</monInterval><bActive>1</bActive>"
                                  "<sId>%2</sId><bListServReq>0</bListServReq><RequestList/></NAGIOS_TEMPLATE_ENTRY>\n")
                       .arg(t)
                       .arg(shortNames[t]);
        xml += QStringLiteral("  </NAGIOS_TEMPLATE></AGENT_NAGIOS_MONITORING>\n </AGENT_DATA></AGENT>\n");
    }
    xml += QStringLiteral("</Orvanta_Agent_List>\n");
    ASSERT_TRUE(AgentListXml::Write(paths.AgentListFile, xml));
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));

    // What the tile paints, read from its picture: the painter clips each text to its place, so
    // a text that does not fit is painted up to the place's edge. Each name and caption is
    // painted, and clear of its place's edges.
    const auto clearOfTheEdges = [&](TSNMPClient_Frame& tile, const QString& name) {
        const QImage shot = tile.grab().toImage();
        int cells = 0;
        for (const TSNMPClient_Frame::TPaintedText& text : tile.PaintedTexts()) {
            const bool title = text.Text == tile.Title();
            if (!title && !shortNames.contains(text.Text))
                continue;
            cells += !title;
            const QRect& r = text.Rect;
            const QString what = name + QStringLiteral(": \"") + text.Text + QStringLiteral("\"");
            EXPECT_FALSE(LightColumns(shot, r, r.left() + 1, r.right() - 1, title).isEmpty()) << what.toStdString();
            EXPECT_EQ(LightColumns(shot, r, r.left(), r.left(), title), QList<int>()) << what.toStdString();
            EXPECT_EQ(LightColumns(shot, r, r.right(), r.right(), title), QList<int>()) << what.toStdString();
        }
        EXPECT_EQ(cells, shortNames.size()) << name.toStdString();
    };

    TClusterEntry* cluster = NodeOfKind(nkCluster)->Data.ClusterEntry;
    if (const TClusterSiteView_Form* shown = TConsoleViews::SiteFormOf(cluster); !shown || !shown->isVisible())
        form->Views().Commands().ToggleClusterSiteView(cluster);
    TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(cluster);
    ASSERT_TRUE(site && site->isVisible());
    QList<TSNMPClient_Frame*> tiles;
    for (TAgentEntry* entry : site->SiteViews)
        tiles << TConsoleViews::SiteTileOf(*entry);
    ASSERT_EQ(tiles.size(), 2);
    for (TSNMPClient_Frame* tile : tiles) {
        ASSERT_TRUE(tile && tile->Minimized);
        // Collapsed: the name and the buttons.
        const QStringList collapsed = TextFit::CutPaintedTexts(tile, "collapsed");
        EXPECT_TRUE(collapsed.isEmpty()) << Joined(collapsed).toStdString();
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->ButtonRect(TSNMPClient_Frame::Minimize_TB).center());
        QCoreApplication::processEvents();
        ASSERT_FALSE(tile->Minimized);
    }
    const QStringList faults = TextFit::CutTexts(site);
    EXPECT_TRUE(faults.isEmpty()) << Joined(faults).toStdString();
    // The walk read each tile's name, five glyphs, two captions and twenty cells.
    EXPECT_GE(TextFit::TextControls(site), 2 * (1 + 5 + 2 + 20));
    for (TSNMPClient_Frame* tile : tiles)
        clearOfTheEdges(*tile, tile->Title());
    Save(*site, "site_window_long_names_and_captions");
    form->Views().Commands().ToggleClusterSiteView(cluster);

    TAgentEntry* agent = NodeOfKind(nkAgent)->Data.AgentEntry;
    form->Views().Commands().ShowStaticSiteView(*agent);
    TStaticSiteView_Form& single = form->Views().StaticView();
    ASSERT_TRUE(single.isVisible());
    QCoreApplication::processEvents();
    const QStringList singleFaults = TextFit::CutTexts(&single);
    EXPECT_TRUE(singleFaults.isEmpty()) << Joined(singleFaults).toStdString();
    clearOfTheEdges(*single.SNMPClient_Frame1, QStringLiteral("the single-agent view"));
    Save(single, "single_agent_view_long_names_and_captions");
    form->ShutdownConsole();
}

// The painted buttons of a view window show the looks of the pointer over them and of a press.
TEST_F(WindowWalk, AViewWindowsButtonsShowTheirHoverAndPressedLooks)
{
    WriteAgentList();
    Start();
    TClusterEntry* entry = NodeOfKind(nkCluster)->Data.ClusterEntry;
    if (const TClusterSiteView_Form* shown = TConsoleViews::SiteFormOf(entry); !shown || !shown->isVisible())
        form->Views().Commands().ToggleClusterSiteView(entry);
    TClusterSiteView_Form* site = TConsoleViews::SiteFormOf(entry);
    ASSERT_TRUE(site && site->isVisible());
    ctl::TCanvasPanelEx* exit = nullptr;
    for (ctl::TCanvasPanelEx* panel : site->findChildren<ctl::TCanvasPanelEx*>())
        if (panel->toolTip() == "Exit")
            exit = panel;
    ASSERT_TRUE(exit && exit->isVisible());
    // The face's colour near its top, inside the border and bevel.
    const auto face = [&] { return QColor(exit->grab().toImage().pixel(exit->width() / 2 - 6, 3)); };
    // Normal: grey (from $999999 at the top); over it: bluish (from $CCBABA); pressed: dark
    // bluish (from $AA6666).
    const QColor normal = face();
    EXPECT_TRUE(normal.red() == normal.blue() && normal.red() < 0xC0) << normal.name().toStdString();
    QEnterEvent enter(QPointF(3, 3), exit->mapTo(site, QPointF(3, 3)), exit->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(exit, &enter);
    const QColor hover = face();
    EXPECT_GT(hover.blue(), hover.red() + 8) << hover.name().toStdString();
    Save(*site, "site_window_exit_hover");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), exit->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(exit, &press);
    const QColor pressed = face();
    EXPECT_TRUE(pressed.blue() > pressed.red() + 20 && pressed.red() < 0x90) << pressed.name().toStdString();
    form->ShutdownConsole();
}

// The info panel's page buttons: the page shown has its button down in green, the others a
// grey-to-silver blend, all with a bold caption; a click moves the green to the clicked one.
TEST_F(WindowWalk, TheInfoPanelsPageButtonsShowTheirBlendAndTheirDownColours)
{
    WriteAgentList();
    Start();
    auto* description = form->findChild<ctl::TMyColorButton*>("Descr_CB");
    auto* contact = form->findChild<ctl::TMyColorButton*>("Contact_CB");
    ASSERT_TRUE(description && contact && description->isVisible() && contact->isVisible());
    // The colour of the outermost outline, at the middle of the left edge.
    const auto edge = [](ctl::TMyColorButton* b) { return QColor(b->grab().toImage().pixel(0, b->height() / 2)); };
    const auto inner = [](ctl::TMyColorButton* b) { return QColor(b->grab().toImage().pixel(b->width() / 2, 1)); };
    const auto green = [](const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; };
    const auto grey = [](const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); };
    EXPECT_TRUE(description->ButtonSub().bpDown());
    EXPECT_TRUE(green(edge(description))) << edge(description).name().toStdString();
    EXPECT_TRUE(grey(edge(contact)) && grey(inner(contact)) && edge(contact) != inner(contact))
        << edge(contact).name().toStdString() << " " << inner(contact).name().toStdString();
    EXPECT_TRUE(description->font().bold());

    QTest::mouseClick(contact, Qt::LeftButton, {}, contact->rect().center());
    EXPECT_TRUE(contact->ButtonSub().bpDown());
    EXPECT_FALSE(description->ButtonSub().bpDown());
    EXPECT_TRUE(green(edge(contact))) << edge(contact).name().toStdString();
    EXPECT_TRUE(grey(edge(description))) << edge(description).name().toStdString();
    form->ShutdownConsole();
}

// The title bar's log and info-panel toggles show their down look while their window or panel
// shows, and their normal look again when a click hides it.
TEST_F(WindowWalk, TheTitleBarsLogAndInfoTogglesShowTheirDownLook)
{
    WriteAgentList();
    Start();
    const auto face = [](ctl::TCanvasPanelEx* b) { return QColor(b->grab().toImage().pixel(b->width() / 2 - 5, 3)); };
    const auto green = [](const QColor& c) { return c.green() > c.red() + 15 && c.green() > c.blue() + 15; };
    const auto grey = [](const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); };
    const auto click = [](ctl::TCanvasPanelEx* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCoreApplication::processEvents();
    };
    for (const char* name : {"Log_TB", "ShowInfo_TB"}) {
        SCOPED_TRACE(name);
        auto* button = form->findChild<ctl::TCanvasPanelEx*>(name);
        ASSERT_TRUE(button && button->isVisible());
        // The info panel shows at start; the log window is opened by the first click.
        if (button->Tag() == 0)
            click(button);
        EXPECT_EQ(button->Tag(), 1);
        EXPECT_TRUE(green(face(button))) << face(button).name().toStdString();
        click(button);
        EXPECT_EQ(button->Tag(), 0);
        EXPECT_TRUE(grey(face(button))) << face(button).name().toStdString();
    }
    form->ShutdownConsole();
}

// The About box as the title bar's info button opens it: the logo on its black square and the
// title with its cream shadow under the navy text.
TEST_F(WindowWalk, TheAboutBoxShowsItsLogoAndItsShadowedTitle)
{
    WriteAgentList();
    Start();
    auto* info = form->findChild<ctl::TCanvasPanelEx*>("Info_TB");
    ASSERT_TRUE(info && info->isVisible());
    bool opened = false;
    ctl::DialogSeam::setNextHandler([&](QDialog& dialog) {
        opened = true;
        auto& about = static_cast<TAbout_Form&>(dialog);
        about.show();
        QCoreApplication::processEvents();
        Save(about, "about_box");
        EXPECT_TRUE(about.LogoImage && about.Shape2 && about.LogoImage->isVisible());
        if (!about.LogoImage || !about.Shape2)
            return int(QDialog::Accepted);
        EXPECT_FALSE(about.LogoImage->pixmap().isNull());
        const QImage square = about.Shape2->grab().toImage();
        EXPECT_EQ(QColor(square.pixel(0, 0)), QColor(Qt::black));
        EXPECT_EQ(QColor(square.pixel(square.width() - 1, square.height() - 1)), QColor(Qt::black));
        // The logo draws in colour on the square.
        int coloured = 0;
        for (int y = 0; y < square.height(); ++y)
            for (int x = 0; x < square.width(); ++x)
                coloured += QColor(square.pixel(x, y)).saturation() > 100;
        EXPECT_GT(coloured, 100);
        // Both copies of the title show: navy text and the cream shadow beside it.
        QWidget* title = about.App_Label2->parentWidget();
        const QImage band = title->grab().toImage();
        int navy = 0;
        int cream = 0;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x) {
                const QRgb c = band.pixel(x, y) & 0xFFFFFF;
                navy += c == 0x000080;
                cream += c == 0xFFF8DC;
            }
        EXPECT_GT(navy, 50);
        EXPECT_GT(cream, 20);
        about.hide();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
    EXPECT_TRUE(opened);
    form->ShutdownConsole();
}

// Every window of the console at its default size on a 1280x720 work area: it opens wholly inside
// it, and the keyboard closes it: Escape a dialog, the window manager's close key (a close
// request) any other window.
TEST_F(WindowWalk, EveryWindowOpensInsideA1280x720WorkAreaAndClosesFromTheKeyboard)
{
    const QRect workArea = WindowTest::kConsoleWorkArea;
    WriteAgentList();
    Start();
    ASSERT_TRUE(WindowTest::RunUntil([&] { return form->isVisible(); }));
    QStringList faults;
    const auto inside = [&](QWidget& window, const QString& name) {
        QCoreApplication::processEvents();
        if (!workArea.contains(window.frameGeometry()))
            faults << QStringLiteral("%1 lies at %2,%3 %4x%5, outside the work area")
                          .arg(name)
                          .arg(window.frameGeometry().x())
                          .arg(window.frameGeometry().y())
                          .arg(window.frameGeometry().width())
                          .arg(window.frameGeometry().height());
    };
    inside(*form, QStringLiteral("the main window"));

    int walked = 0;
    for (QWidget* window : OtherWindows()) {
        const QString name = QString::fromLatin1(window->metaObject()->className());
        if (window->inherits("ctl::TWait_Form"))
            continue; // shown over a busy window and closed by the work itself, never by the operator
        // Tiles wait in their pool without a window until a view takes them; a bare widget is
        // none of the console's windows.
        if (window->inherits("TSNMPClient_Frame") || window->inherits("TStatusView_Frame")
            || QByteArray(window->metaObject()->className()) == "QWidget")
            continue;
        ++walked;
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            // Opened as the program opens a dialog; Escape from the control that has the focus.
            bool shown = false;
            ctl::DialogSeam::setNextHandler([&](QDialog& d) {
                d.show();
                d.activateWindow();
                QCoreApplication::processEvents();
                shown = d.isVisible();
                inside(d, name);
                QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
                QTest::keyClick(focus, Qt::Key_Escape);
                QCoreApplication::processEvents();
                if (d.isVisible())
                    faults << name + QStringLiteral(" stays open after Escape");
                d.hide();
                return d.result();
            });
            ctl::DialogSeam::exec(*dialog);
            EXPECT_TRUE(shown) << name.toStdString();
            continue;
        }
        const bool wasShown = window->isVisible();
        window->show();
        inside(*window, name);
        // What the window manager sends for its close key.
        QCloseEvent close;
        QCoreApplication::sendEvent(window, &close);
        QCoreApplication::processEvents();
        if (window->isVisible())
            faults << name + QStringLiteral(" stays open after a close request");
        if (wasShown && !window->isVisible())
            window->show();
    }
    EXPECT_GE(walked, 10);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
    form->ShutdownConsole();
}

// The log window opened by the title bar's log button shows a line longer than the window whole:
// it scrolls sideways to its end.
TEST_F(WindowWalk, TheLogWindowShowsALongLineWholeAndScrollsSideways)
{
    WriteAgentList();
    Start();
    QString longLine = QStringLiteral("agent web-agent: ");
    while (longLine.size() < 400)
        longLine += QStringLiteral("state text of a long service reply, ");
    longLine += QStringLiteral("LINE END");
    // What the console's log call hands the window, drained as its timer drains it.
    ownLog->EnqueueLog(longLine, LOG_INFO, true, QDateTime::currentDateTime());
    ownLog->Log_TimerTimer();
    auto* button = form->findChild<ctl::TCanvasPanelEx*>("Log_TB");
    ASSERT_TRUE(button);
    if (!ownLog->isVisible())
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(ownLog->isVisible());
    QCoreApplication::processEvents();
    int row = -1;
    for (int r = 0; r < ownLog->LogModel->rowCount(); ++r)
        if (ownLog->LogModel->index(r).data().toString().endsWith("LINE END"))
            row = r;
    ASSERT_GE(row, 0);
    const QModelIndex index = ownLog->LogModel->index(row);
    const int textWidth = QFontMetrics(ownLog->LogLB->font()).horizontalAdvance(index.data().toString());
    EXPECT_GE(ownLog->LogLB->visualRect(index).width(), textWidth);
    QScrollBar* sideways = ownLog->LogLB->horizontalScrollBar();
    EXPECT_GE(sideways->maximum() + ownLog->LogLB->viewport()->width(), textWidth);
    ownLog->LogLB->scrollTo(index);
    sideways->setValue(textWidth - ownLog->LogLB->viewport()->width() + 20);
    QCoreApplication::processEvents();
    Save(*ownLog, "log_window_long_line_in_console");
    form->ShutdownConsole();
}

} // namespace
