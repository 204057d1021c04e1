// The site tile's refresh, its cell layout and collapse, and the tile pool.
#include "tests/ui/views/ViewsTestSupport.h"

#include "tests/support/SiteTileClick.h"
#include "ui/views/SiteTileState.h"
#include "ui/views/TileLamp.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ---- The refresh as a pure function ----

struct TEvalCase {
    // Becomes the suffix of the test's name through the generator at the end of the table, so it
    // must be unique and free of spaces.
    const char* Name;
    TSiteTileInput In;
    int ServerTag;
    int HostTag;
    std::vector<int> Cells; // the first cells' tags
    // The tags share one scale: 1 is ok, 2 a warning, 3 an error and 4 grey.
    int Overall;
    // Follows the error flags of the input, not the overall state: a host that is down gives
    // overall 3 with a normal header.
    bool HeaderRed;
};

class SiteTileEvaluation : public ::testing::TestWithParam<TEvalCase> {};

TEST_P(SiteTileEvaluation, GivesTagsAndOverallState)
{
    const TEvalCase& c = GetParam();
    // Every cell starts at 1, so a cell the evaluation leaves alone can be told from one it sets.
    // In server_error the third cell has no template and keeps its 1, while the first two turn to
    // 4.
    std::array<int, SiteTileCells> shown{};
    shown.fill(1); // what the tile showed before
    const TSiteTileResult out = EvaluateNagiosTile(c.In, shown);
    EXPECT_EQ(out.ServerTag, c.ServerTag);
    EXPECT_EQ(out.HostTag, c.HostTag);
    // Only the cells a row lists are compared; the remaining ones are not checked.
    for (std::size_t i = 0; i < c.Cells.size(); ++i)
        EXPECT_EQ(out.CellTags[i], c.Cells[i]) << "cell " << i;
    EXPECT_EQ(out.Overall, c.Overall);
    EXPECT_EQ(out.HeaderRed, c.HeaderRed);
}

// Builds an input for the table. The two error flags come last and default to false, so a row
// names them only when it needs them; a host flag alone has to be written as false, true.
TSiteTileInput In(bool found, int server, int host, std::vector<int> templates, bool serverError = false, bool hostError = false)
{
    TSiteTileInput in;
    in.ServerFound = found;
    in.ServerState = server;
    in.HostState = host;
    in.TemplateStates = std::move(templates);
    in.ServerError = serverError;
    in.HostError = hostError;
    return in;
}

// The rows follow the order of precedence. A server that is missing, unchecked or in error greys
// the host and the cells whatever their own states are; a host that is not up greys the cells
// only. With both fine, the worst template decides: {2, 3, 1} gives 3. Unknown templates do not
// count, so {4, 4, 4} gives overall 1, and a state off the scale, such as 0, leaves its cell at
// the former tag.
INSTANTIATE_TEST_SUITE_P(
    Table, SiteTileEvaluation,
    ::testing::Values(
        TEvalCase{"server_error", In(true, 3, 1, {1, 2}), 3, 4, {4, 4, 1}, 3, false},
        TEvalCase{"server_error_flagged", In(true, 3, 1, {1}, true, false), 3, 4, {4}, 3, true},
        TEvalCase{"server_unchecked", In(true, 4, 1, {1}), 4, 4, {4}, 4, false},
        TEvalCase{"server_unchecked_with_error_flag", In(true, 4, 1, {1}, true), 3, 4, {4}, 3, true},
        TEvalCase{"no_server", In(false, 1, 1, {1}), 4, 4, {4}, 4, false},
        TEvalCase{"host_down", In(true, 1, 3, {1}), 1, 3, {4}, 3, false},
        TEvalCase{"host_other_flagged", In(true, 1, 4, {1}, false, true), 1, 3, {4}, 3, true},
        TEvalCase{"warning_and_error", In(true, 1, 1, {2, 3, 1}), 1, 1, {2, 3, 1}, 3, false},
        TEvalCase{"warning", In(true, 1, 1, {1, 2}), 1, 1, {1, 2}, 2, false},
        TEvalCase{"all_unknown_is_green", In(true, 1, 1, {4, 4, 4}), 1, 1, {4, 4, 4}, 1, false},
        TEvalCase{"odd_state_keeps_cell", In(true, 1, 1, {0, 2}), 1, 1, {1, 2}, 2, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The pool ----

TEST(SiteViewPool, CountsOrderAndProgress)
{
    // The count is held between 1 and 2000, so even a zero or negative setting leaves a usable
    // pool.
    EXPECT_EQ(TSiteViewPool::ClampCount(0), 1);
    EXPECT_EQ(TSiteViewPool::ClampCount(-1), 1);
    EXPECT_EQ(TSiteViewPool::ClampCount(3), 3);
    EXPECT_EQ(TSiteViewPool::ClampCount(5000), 2000);

    TViewModel m;
    std::vector<int> progress;
    TSiteViewPool pool(*m.Views, 3, [&](int p) { progress.push_back(p); });
    // Three tiles give three calls, and the 200 comes before the running numbers 1 and 2; a
    // receiver must expect that order.
    EXPECT_EQ(progress, (std::vector<int>{200, 1, 2}));
    EXPECT_EQ(pool.Count(), 3);
    TSNMPClient_Frame* a = pool.Acquire();
    TSNMPClient_Frame* b = pool.Acquire();
    TSNMPClient_Frame* c = pool.Acquire();
    EXPECT_EQ(a->objectName(), "ClientFrame_0");
    EXPECT_EQ(b->objectName(), "ClientFrame_1");
    EXPECT_EQ(c->objectName(), "ClientFrame_2");
    // An empty pool answers with null and does not grow, so callers have to check the result.
    EXPECT_EQ(pool.Acquire(), nullptr);
    // b goes back before a, so a pool that handed tiles out in the order of their return would
    // give b next.
    pool.Release(b);
    pool.Release(a);
    EXPECT_EQ(pool.Acquire(), a); // the lowest free number first
    // A tile the pool did not make must be ignored on release. The tiles in use are still c and
    // the reacquired a, hence the count of 2.
    TSNMPClient_Frame foreign(*m.Views);
    pool.Release(&foreign);
    EXPECT_EQ(pool.InUseCount(), 2);
    pool.ReleaseAll();
    EXPECT_EQ(pool.InUseCount(), 0);

    TSiteViewPool zero(*m.Views, 0);
    EXPECT_EQ(zero.Count(), 1);
}

TEST(SiteViewPool, CoversEveryAgentTheConsoleHolds)
{
    TViewModel m(100);
    // The pool has to be as large as the registry's limit: with fewer tiles, adding a site view
    // could be refused, as the next test shows.
    EXPECT_EQ(m.Views->Pool()->Count(), TAgentRegistry::MaxAgentCount());
}

TEST(SiteViewPool, AnExhaustedPoolRefusesWithItsErrorBox)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.ClusterWith(m.Root(), "Full", 1);
    TAgentEntry* entry = TViewModel::Agents(m.Tree, cluster)[0];
    EXPECT_TRUE(entry->SiteTile);
    // The agent already got a tile when it was added to the cluster. It gives that tile back
    // first, so that AddSiteView has to ask the drained pool for a new one.
    m.Views->RemoveSiteView(*entry);
    while (m.Views->Pool()->Acquire()) {
    }
    // The refusal must leave no half-made state: the agent's SiteViewShow stays false, and the
    // operator gets exactly one message.
    EXPECT_FALSE(m.Views->AddSiteView(*entry, true, -1));
    EXPECT_FALSE(entry->Agent->Data.SiteViewShow);
    EXPECT_EQ(m.Errors, (std::vector<QString>{"Error|SiteView could not be added!"}));
}

// ---- Cells ----

TEST(SiteTile, ActiveTemplatesArePackedInTwoRowsOfTen)
{
    TViewModel m;
    TAgentTreeNode* cluster = m.AddCluster(m.Root(), "Cells");
    TAgentData a = m.NewAgent("cells");
    // Twenty templates, of which 0, 3 and 7 are active. A cell keeps the index of its template,
    // but its place counts the active ones only: x is 55 plus 38 for each active template before
    // it, which gives 55, 93 and 131.
    for (int i = 0; i < 20; ++i) {
        TNagiosTemplateRef t = MakeTemplate(i, i == 0 || i == 3 || i == 7, false, {});
        t->ShortName = QString("T%1").arg(i);
        a.NagiosMon.Templates->push_back(t);
    }
    TAgentEntry* entry = m.AddAgent(cluster, a)->Data.AgentEntry;
    TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*entry);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->ServerLabel(), "N-Svr");
    EXPECT_EQ(tile->HostLabel(), "Host");
    const std::vector<std::pair<int, int>> placed = {{0, 55}, {3, 93}, {7, 131}};
    // The count catches a cell that shows without an active template, which the checks of the
    // three expected cells would miss.
    int visible = 0;
    for (const auto& cell : tile->Cells)
        visible += cell.Visible ? 1 : 0;
    EXPECT_EQ(visible, 3);
    for (const auto& [i, x] : placed) {
        EXPECT_TRUE(tile->Cells[static_cast<std::size_t>(i)].Visible);
        EXPECT_EQ(tile->Cells[static_cast<std::size_t>(i)].Shape.topLeft(), QPoint(x, 3));
        EXPECT_EQ(tile->Cells[static_cast<std::size_t>(i)].Caption, QString("T%1").arg(i));
    }

    // Eleven active templates: the eleventh starts the second row.
    {
        // The lock covers only the change of the templates; the inner scope ends it before the
        // layout below is called.
        auto lock = entry->Agent->LockNagios();
        for (int i = 0; i < 11; ++i)
            (*entry->Agent->Data.NagiosMon.Templates)[static_cast<std::size_t>(i)]->Active = true;
    }
    tile->LayoutMonitorCells();
    // With templates 0 to 10 all active, index and place agree: the tenth cell is at 55 + 342 =
    // 397 in the first row, and the eleventh goes back to x 55 at y 36.
    EXPECT_EQ(tile->Cells[9].Shape.topLeft(), QPoint(55 + 9 * 38, 3));
    EXPECT_EQ(tile->Cells[10].Shape.topLeft(), QPoint(55, 36));

    // An SNMP agent shows no cell.
    entry->Agent->Data.Protocol = apSnmp;
    // A changed protocol or active flag reaches the cells only through this call.
    tile->LayoutMonitorCells();
    for (const auto& cell : tile->Cells)
        EXPECT_FALSE(cell.Visible);
    EXPECT_EQ(tile->ServerLabel(), "N-Svr"); // the labels stay as they were
}

// ---- The refresh on a connected agent ----

struct TConnected : TViewModel {
    // The three pointers are set by the constructor and refer to the first of the cluster's two
    // agents. The second agent stays unbound and disconnected, for tests that need such a tile.
    TAgentTreeNode* Cluster = nullptr;
    TAgentEntry* Entry = nullptr;
    TSNMPClient_Frame* Tile = nullptr;

    // Binds the agent to host "gate" on server 7, opens the site window and connects. The server
    // itself is not added here, so each test must call AddServer(7, ...) with the states it wants
    // before it refreshes the tile.
    TConnected()
    {
        Cluster = ClusterWith(Root(), "Live", 2);
        Entry = Agents(Tree, Cluster)[0];
        Bind(*Entry, 7, "gate");
        Tile = TConsoleViews::SiteTileOf(*Entry);
        Views->Commands().ToggleClusterSiteView(Cluster->Data.ClusterEntry);
        Entry->Agent->Connect();
    }
    // Gives a newly filled block at each call. Call it after the states are changed and pass it
    // straight to UpdateState.
    TAgentStatusBlock Status()
    {
        TAgentStatusBlock block;
        Entry->Agent->GetStatus(block);
        return block;
    }
};

TEST(SiteTile, ServerInErrorGreysHostAndCells)
{
    TConnected m;
    // The host is up and the template ok, yet both must show grey: their states mean nothing while
    // the server is in error.
    m.AddServer(7, ssError, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsOk});
    EXPECT_TRUE(m.Tile->OnLed());
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->ServerTag(), 3);
    EXPECT_EQ(m.Tile->HostTag(), 4);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 4);
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    // The refresh lights the data LED and does not put it out; that takes the separate call to
    // DataLedOff.
    EXPECT_TRUE(m.Tile->DataLed());
    m.Tile->DataLedOff();
    EXPECT_FALSE(m.Tile->DataLed());
}

TEST(SiteTile, TemplatesGiveTheOverallState)
{
    TConnected m;
    m.AddServer(7, ssOk, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsWarning, nsCritical});
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->ServerTag(), 1);
    EXPECT_EQ(m.Tile->HostTag(), 1);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 2);
    EXPECT_EQ(m.Tile->Cells[1].Tag, 3);
    // One critical template outweighs the warning beside it, so the lamp is red. The header stays
    // light, because no error flag is set.
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    EXPECT_EQ(m.Tile->HeaderFontColour(), TSNMPClient_Frame::HeaderLight);

    // A host missing on the server: host LED red, cells grey, and the header red from the flag.
    m.Tile->Cells[0].Tag = 1;
    // Renaming the server's only host leaves the agent's "gate" without a match. Cell 0 was set to
    // 1 by hand just before, so the grey seen below must come from this refresh.
    m.Network.NagiosServerList.withLock([&](auto& servers) { servers[0]->Hosts[0].Name = "elsewhere"; });
    m.Tile->UpdateState(m.Status());
    EXPECT_EQ(m.Tile->HostTag(), 3);
    EXPECT_EQ(m.Tile->Cells[0].Tag, 4);
    EXPECT_EQ(m.Tile->HeaderFontColour(), TSNMPClient_Frame::HeaderRed);
}

TEST(SiteTile, AutoExpandOnErrorAndCollapseOnOk)
{
    TConnected m;
    // The setting is switched on after the tile was made, so the refresh has to read its current
    // value.
    m.Settings.Agent.AutoMaxSv = true;
    m.AddServer(7, ssOk, "gate", hsUp);
    ASSERT_TRUE(m.Tile->Minimized);
    TViewModel::SetTemplateStates(*m.Entry, {nsCritical});
    m.Tile->UpdateState(m.Status());
    EXPECT_FALSE(m.Tile->Minimized);
    EXPECT_EQ(m.Tile->height(), TSNMPClient_Frame::ExpandedHeight);
    // The tile was opened by the refresh and not by a click, so UserExpanded is false and an ok
    // state may close it again.
    TViewModel::SetTemplateStates(*m.Entry, {nsOk});
    m.Tile->UpdateState(m.Status());
    EXPECT_TRUE(m.Tile->Minimized);
    EXPECT_EQ(m.Tile->height(), TSNMPClient_Frame::CollapsedHeight);

    // Expanded by the operator: it stays open when ok.
    ClickButton(*m.Tile, TSNMPClient_Frame::Minimize_TB);
    EXPECT_FALSE(m.Tile->Minimized);
    EXPECT_TRUE(m.Tile->UserExpanded);
    m.Tile->UpdateState(m.Status());
    EXPECT_FALSE(m.Tile->Minimized);
    // The second click closes the tile and clears the operator's flag, which puts it back under
    // the automatic expand and collapse.
    ClickButton(*m.Tile, TSNMPClient_Frame::Minimize_TB);
    EXPECT_TRUE(m.Tile->Minimized);
    EXPECT_FALSE(m.Tile->UserExpanded);
}

TEST(SiteTile, DisconnectsDuringShutdownKeepThePicture)
{
    TConnected m;
    m.AddServer(7, ssOk, "gate", hsUp);
    TViewModel::SetTemplateStates(*m.Entry, {nsCritical});
    m.Tile->UpdateState(m.Status());
    // This flag is global to the process and must be put back to false after the checks, or later
    // disconnects would keep their picture too.
    AppClosing = true;
    m.Entry->Agent->Disconnect(0, false);
    // Even during shutdown the connection LED goes out; only the lamp and the tags keep their last
    // values.
    EXPECT_FALSE(m.Tile->OnLed());
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdRed);
    EXPECT_EQ(m.Tile->ServerTag(), 1);
    AppClosing = false;

    // An ordinary disconnect resets the display.
    m.Entry->Agent->Connect();
    // The refresh after reconnecting gives the tile a picture again, so the grey lamp and tag 4
    // below show a real reset.
    m.Tile->UpdateState(m.Status());
    m.Entry->Agent->Disconnect(0, false);
    EXPECT_EQ(m.Tile->OkLed().Color, ctl::TColorLed::lcdGray);
    EXPECT_EQ(m.Tile->ServerTag(), 4);
    EXPECT_EQ(m.Tile->ConnectTag(), 0);
}

TEST(SiteTile, ConnectButtonNeedsAReadyServer)
{
    TConnected m;
    TAgentEntry* other = TViewModel::Agents(m.Tree, m.Cluster)[1];
    // The binding names server 8 before that server exists, which is the case the first click has
    // to survive.
    TViewModel::Bind(*other, 8, "yard");
    TSNMPClient_Frame* tile = TConsoleViews::SiteTileOf(*other);
    ClickButton(*tile, TSNMPClient_Frame::Connect_TB);
    EXPECT_FALSE(other->Agent->Connected()); // no server yet: nothing happens
    EXPECT_EQ(tile->ConnectTag(), 0);
    m.AddServer(8, ssOk, "yard", hsUp);
    ClickButton(*tile, TSNMPClient_Frame::Connect_TB);
    EXPECT_TRUE(other->Agent->Connected());
    EXPECT_EQ(tile->ConnectTag(), 1);
    // The same button toggles: on a connected agent the click disconnects and sets the tag back to
    // 0.
    ClickButton(*tile, TSNMPClient_Frame::Connect_TB);
    EXPECT_FALSE(other->Agent->Connected());
    EXPECT_EQ(tile->ConnectTag(), 0);
}

// The colour of a tile button's face just inside its border, at its top and its bottom, and
// whether its caption is drawn in a colour.
struct TButtonFace {
    QColor Top;
    QColor Bottom;
    // Counts only exact matches of the caption colour. Smoothed edge pixels do not match, so tests
    // ask for more than a few, not for a fixed number.
    int CaptionPixels;
};

// Grabbing the tile paints it in its present state, so pointer events must be sent before the
// call. The image is read at widget coordinates, which fits a device pixel ratio of 1.
TButtonFace FaceOf(TSNMPClient_Frame& tile, TSNMPClient_Frame::TButton button, QRgb caption)
{
    const QImage image = tile.grab().toImage();
    const QRect r = tile.ButtonRect(button);
    // QRect::bottom() is the last row inside the rectangle, so minus 1 is the row above it, just
    // as top plus 1 is the row below the first.
    TButtonFace face{QColor(image.pixel(r.left() + 2, r.top() + 1)), QColor(image.pixel(r.left() + 2, r.bottom() - 1)), 0};
    // The mask drops the alpha byte, so only red, green and blue have to match.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            face.CaptionPixels += (image.pixel(x, y) & 0xFFFFFF) == (caption & 0xFFFFFF);
    return face;
}

// The pointer moved over the tile with no button held, as the window system reports it.
void PointAt(QWidget* tile, QPoint at)
{
    // The event goes straight to the tile, so the place of the real cursor does not matter.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(tile->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(tile, &move);
}

// Allows each channel to be up to 15 off, since the samples lie just inside the face and not at
// its very ends. For 0xBA, which is 186, that accepts 171 to 201.
bool Near(const QColor& c, QRgb want)
{
    return std::abs(c.red() - qRed(want)) < 16 && std::abs(c.green() - qGreen(want)) < 16
        && std::abs(c.blue() - qBlue(want)) < 16;
}

// The five buttons take the common button looks, in a site window shown as the operator sees
// it: a connected tile's C is down in pale green; on the other tile the pointer over R lights it
// and a press on T darkens it with a cyan caption, while the rest stay grey with navy captions.
TEST(SiteTile, TheButtonsShowTheCommonLooksUnderThePointer)
{
    TConnected m;
    m.AddServer(7, ssOk, "gate", hsUp);
    // A connected agent's tile shows its connect button down once it is told.
    m.Tile->ShowConnectState(false);
    ASSERT_EQ(m.Tile->ConnectTag(), 1);
    TSNMPClient_Frame* other = TConsoleViews::SiteTileOf(*TViewModel::Agents(m.Tree, m.Cluster)[1]);
    ASSERT_TRUE(other && other->isVisible() && m.Tile->isVisible());
    const QRgb navy = qRgb(0x00, 0x00, 0x80);
    const QRgb cyan = qRgb(0x00, 0xFF, 0xFF);

    const TButtonFace down = FaceOf(*m.Tile, TSNMPClient_Frame::Connect_TB, navy);
    EXPECT_TRUE(Near(down.Top, qRgb(0xBA, 0xDD, 0xBA)) && Near(down.Bottom, qRgb(0xFF, 0xFF, 0xFF)))
        << down.Top.name().toStdString() << " " << down.Bottom.name().toStdString();
    EXPECT_GT(down.CaptionPixels, 3);

    PointAt(other, other->ButtonRect(TSNMPClient_Frame::ResetErr_TB).center());
    const TButtonFace hover = FaceOf(*other, TSNMPClient_Frame::ResetErr_TB, navy);
    EXPECT_TRUE(Near(hover.Top, qRgb(0xBA, 0xBA, 0xCC)) && Near(hover.Bottom, qRgb(0xFF, 0xFF, 0xFF)))
        << hover.Top.name().toStdString() << " " << hover.Bottom.name().toStdString();
    EXPECT_GT(hover.CaptionPixels, 3);
    // Checked with the pointer still over R: the hover look must not spread to the other buttons.
    for (auto b : {TSNMPClient_Frame::Connect_TB, TSNMPClient_Frame::TreeView_TB, TSNMPClient_Frame::SetServ_TB,
                   TSNMPClient_Frame::Minimize_TB}) {
        const TButtonFace normal = FaceOf(*other, b, navy);
        EXPECT_TRUE(Near(normal.Top, qRgb(0x99, 0x99, 0x99)) && Near(normal.Bottom, qRgb(0xF2, 0xF2, 0xF2)))
            << b << ": " << normal.Top.name().toStdString() << " " << normal.Bottom.name().toStdString();
        EXPECT_GT(normal.CaptionPixels, 3) << b;
    }

    const QPoint onT = other->ButtonRect(TSNMPClient_Frame::TreeView_TB).center();
    // The pointer moves onto T before the press, as a hand would do it. That also takes the hover
    // away from R, which is checked to be grey again below.
    PointAt(other, onT);
    QTest::mousePress(other, Qt::LeftButton, {}, onT);
    const TButtonFace pressed = FaceOf(*other, TSNMPClient_Frame::TreeView_TB, cyan);
    EXPECT_TRUE(Near(pressed.Top, qRgb(0x66, 0x66, 0xAA)) && Near(pressed.Bottom, qRgb(0xE8, 0xE8, 0xFF)))
        << pressed.Top.name().toStdString() << " " << pressed.Bottom.name().toStdString();
    EXPECT_GT(pressed.CaptionPixels, 3);
    EXPECT_TRUE(Near(FaceOf(*other, TSNMPClient_Frame::ResetErr_TB, navy).Top, qRgb(0x99, 0x99, 0x99)));
    // The pictures are kept for viewing, and a failed save fails the test, so the output directory
    // must exist and be writable.
    EXPECT_TRUE(other->grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/site_tile_buttons_pressed.png"));
    EXPECT_TRUE(m.Tile->grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/site_tile_buttons_connected.png"));
    // Let go away from it: nothing runs and it is grey again.
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(5, 60));
    // The point lies below a collapsed tile, which is 31 high. The move without a button tells the
    // tile that the pointer has left T, so neither the pressed nor the hover look may remain.
    PointAt(other, QPoint(5, 60));
    EXPECT_TRUE(Near(FaceOf(*other, TSNMPClient_Frame::TreeView_TB, navy).Top, qRgb(0x99, 0x99, 0x99)));
}

// The lamps of both tiles are drawn once per look and copied after: after each change of state,
// size and collapse, both tiles show the very pixels that drawing every lamp anew gives.
TEST(SiteTile, CopiedLampsShowWhatDrawnLampsShow)
{
    TConnected m;
    m.AddServer(7, ssOk, "gate", hsUp);
    m.Views->Commands().ToggleClusterStatusView(m.Cluster->Data.ClusterEntry);
    TStatusView_Frame* status = TConsoleViews::StatusTileOf(*m.Entry);
    ASSERT_TRUE(status && status->isVisible() && m.Tile->isVisible());
    // Takes both pictures with copying on, then grabs again with it off and compares. The checks
    // are EXPECT and not ASSERT, because an early return would leave copying switched off for the
    // steps that follow.
    const auto same = [&](const char* step) {
        const QImage site = m.Tile->grab().toImage();
        const QImage tile = status->grab().toImage();
        SetTileLampCopies(false);
        EXPECT_TRUE(site == m.Tile->grab().toImage()) << step;
        EXPECT_TRUE(tile == status->grab().toImage()) << step;
        SetTileLampCopies(true);
    };
    same("grey");
    // The template states and Expand drive the site tile; State and Size drive the status tile.
    // The steps change them together, so one pass covers both kinds of lamp.
    const struct {
        uint8_t First, Second; // the two templates' states
        int State;
        int Size;
        bool Expand;
    } steps[] = {{nsWarning, nsCritical, 2, 1, false},
                 {nsWarning, nsCritical, 3, 1, true},
                 {nsOk, nsOk, 1, 3, false},
                 {nsCritical, nsOk, 5, 2, false},
                 {nsOk, nsWarning, 4, 2, false}};
    for (const auto& step : steps) {
        TViewModel::SetTemplateStates(*m.Entry, {step.First, step.Second});
        m.Tile->UpdateState(m.Status());
        // The button toggles, so it is clicked only when the tile is not yet as the step wants it:
        // for Expand true and a minimized tile the two are equal and the click opens it. This
        // comes after UpdateState, which may itself open or close the tile.
        if (step.Expand == m.Tile->Minimized)
            ClickButton(*m.Tile, TSNMPClient_Frame::Minimize_TB);
        ASSERT_NE(step.Expand, m.Tile->Minimized);
        status->SetSize(step.Size);
        status->SetState(step.State);
        same(qPrintable(QString("state %1, size %2").arg(step.State).arg(step.Size)));
    }
    // The disconnect resets the site tile's lamps after they were coloured, so this last
    // comparison would reveal a copy left over from an earlier look.
    m.Entry->Agent->Disconnect(0, false);
    same("disconnected");
}

} // namespace
