// The region and cluster dialog as the tree's edit command uses it: shown through the dialog seam,
// filled from the records, copied back on OK only, with the column limits that follow the tile
// size and the screen; and the link check that opens only web and mail addresses.

#include "ui/dialogs/SetupRegionNode_Form.h"

#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "platform/DesktopOpen.h"
#include "platform/Screens.h"
#include "ui/dialogs/Contact_Frame.h"
#include "ui/dialogs/General_Frame.h"
#include "ui/dialogs/LinkOpen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Holds one form over an empty network state. The screen is replaced by a fixed one because the
// column limits depend on its width; screens and seam are global and are put back after each test.
class SetupRegionNodeFormTest : public ::testing::Test {
protected:
    void SetScreenWidth(int width)
    {
        // One primary screen whose work area is 40 pixels lower than the screen but just as wide,
        // so both give the same column limit.
        Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(
            std::vector<Platform::TScreenInfo> { { QRect(0, 0, width, 1000), QRect(0, 0, width, 960), true } }));
    }
    void SetUp() override { SetScreenWidth(1920); }
    void TearDown() override
    {
        Platform::SetScreens(nullptr);
        ctl::DialogSeam::reset();
    }

    // The tree's preparation of a cluster, then the dialog shown and handled by `act`.
    int EditCluster(const TClusterData& cluster, std::function<void(TSetupRegionNode_Form&)> act, bool ok)
    {
        // The records and the radio buttons are set before the dialog is shown, since showing it
        // is what fills the edits from them.
        form.SetTopPanelHeight(TSetupRegionNode_Form::TopPanelHeight);
        form.IsNetworkRoot = false;
        form.ClusterData = cluster;
        form.Cluster_RB->setEnabled(true);
        form.Region_RB->setEnabled(false);
        form.Cluster_RB->setChecked(true);
        // Capturing by reference is sound because exec calls the handler before EditCluster
        // returns, while `act` and `ok` still exist.
        ctl::DialogSeam::setNextHandler([&](QDialog& d) {
            d.show();
            // The callback runs between show and the button click: it sees the edits already
            // filled, and what it types is there when OK copies the edits back.
            act(form);
            (ok ? form.findChild<QPushButton*>("OK_BitBtn") : form.findChild<QPushButton*>("Cancel_BitBtn"))->click();
            d.hide();
            return d.result();
        });
        return ctl::DialogSeam::exec(form);
    }

    // The tab is looked up by its page, and its visibility is a property of the tab, so this can
    // also be asked after the dialog was hidden.
    bool OptionsVisible() { return form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet3)); }

    // Must stay ahead of the form, which is constructed from it.
    TNetworkState network;
    TSetupRegionNode_Form form{network};
};

// Every field gets a value of its own, so that a field which is lost or swapped on the way shows
// up. The 12 status columns are within the limit of the 1920 pixel screen: 1920 / 96 = 20 tiles of
// size 2.
TClusterData Cluster()
{
    TClusterData c;
    c.Index = 3;
    c.Info.Name = "Plant";
    c.Info.ShortName = "PL";
    c.Info.Description = "line 1\nline 2";
    c.Info.Info = "info";
    c.Info.Link = "https://example.org/plant";
    c.Contact = { "Ann", "ann@example.org", "+49 1" };
    c.StatSize = 2;
    c.StatCols = 12;
    c.StatAuto = true;
    c.SiteCols = 8;
    c.SiteAuto = true;
    return c;
}

TEST_F(SetupRegionNodeFormTest, AClusterRoundTripsEveryFieldAndKeepsLargeColumnCounts)
{
    const TClusterData before = Cluster();
    ASSERT_EQ(EditCluster(before, [](TSetupRegionNode_Form& f) {
        EXPECT_EQ(f.SizeDef_Label->text(), "(96x96)");
        EXPECT_EQ(f.ColStatus_SpinEdit->value(), 12);
        EXPECT_EQ(f.SiteCols_SpinEdit->value(), 8);
        EXPECT_EQ(f.General_Frame1->Name_Edit->text(), "Plant");
        EXPECT_EQ(f.Contact_Frame1->Mail_Edit->text(), "ann@example.org");
    }, true), QDialog::Accepted);
    EXPECT_TRUE(OptionsVisible());
    // This is the form's own record, which OK has written; `before` is a separate copy and keeps
    // the input.
    const TClusterData& after = form.ClusterData;
    EXPECT_EQ(after.Info.Name, before.Info.Name);
    EXPECT_EQ(after.Info.ShortName, before.Info.ShortName);
    EXPECT_EQ(after.Info.Description, before.Info.Description);
    EXPECT_EQ(after.Info.Info, before.Info.Info);
    EXPECT_EQ(after.Info.Link, before.Info.Link);
    EXPECT_EQ(after.Contact.Name, before.Contact.Name);
    EXPECT_EQ(after.Contact.EMail, before.Contact.EMail);
    EXPECT_EQ(after.Contact.Phone, before.Contact.Phone);
    EXPECT_EQ(after.StatSize, 2);
    EXPECT_EQ(after.StatCols, 12);
    EXPECT_TRUE(after.StatAuto);
    EXPECT_EQ(after.SiteCols, 8);
    EXPECT_TRUE(after.SiteAuto);
}

TEST_F(SetupRegionNodeFormTest, TheStatusColumnsFollowTheTileSizeAndTheScreenWidth)
{
    // Replaces the screen from SetUp and has to come before the dialog is shown, so that the
    // limits are worked out for 1280 pixels.
    SetScreenWidth(1280);
    EditCluster(Cluster(), [](TSetupRegionNode_Form& f) {
        f.Size_StatusSpinEdit->setValue(3);
        EXPECT_EQ(f.SizeDef_Label->text(), "(128x128)");
        // 1280 / 128 = 10 tiles fit, so the 12 loaded from the record no longer do and the value
        // drops to 10.
        EXPECT_EQ(f.ColStatus_SpinEdit->maximum(), 10);
        EXPECT_EQ(f.ColStatus_SpinEdit->value(), 10) << "a larger value is lowered at once";
        f.Size_StatusSpinEdit->setValue(1);
        // The smallest tiles allow 20 columns, which is 64 pixels for each on this screen. The 25
        // entered next is held to that maximum by the spin box.
        EXPECT_EQ(f.ColStatus_SpinEdit->maximum(), 20);
        f.ColStatus_SpinEdit->setValue(25);
        EXPECT_EQ(f.ColStatus_SpinEdit->value(), 20);
        // At least one column is required, so 0 becomes 1.
        f.SiteCols_SpinEdit->setValue(0);
        EXPECT_EQ(f.SiteCols_SpinEdit->value(), 1);
    }, true);
    EXPECT_EQ(form.ClusterData.StatSize, 1);
    EXPECT_EQ(form.ClusterData.StatCols, 20);
    EXPECT_EQ(form.ClusterData.SiteCols, 1);
}

TEST_F(SetupRegionNodeFormTest, CancelLeavesTheRecordsAsTheyWere)
{
    const TClusterData before = Cluster();
    EXPECT_EQ(EditCluster(before, [](TSetupRegionNode_Form& f) {
        f.General_Frame1->Name_Edit->setText("changed");
        f.ColStatus_SpinEdit->setValue(2);
    }, false), QDialog::Rejected);
    // The edits were changed, but only OK copies them to the record, so it still holds what was
    // loaded.
    EXPECT_EQ(form.ClusterData.Info.Name, "Plant");
    EXPECT_EQ(form.ClusterData.StatCols, 12);
}

TEST_F(SetupRegionNodeFormTest, RegionAndRootShowOnlyTheirPages)
{
    network.NextRegionIndex = 4;
    // Both records are filled with different names, so "North" in the edit proves that the
    // region's record was used and not the cluster's "Plant".
    form.ClusterData = Cluster();
    form.RegionData.Info.Name = "North";
    form.Region_RB->setChecked(true);
    form.show();
    EXPECT_FALSE(OptionsVisible());
    EXPECT_EQ(form.General_Frame1->Name_Edit->text(), "North");
    form.General_Frame1->ShortName_Edit->setText("a short name of many characters");
    // The button is already checked, so nothing toggles, but click() still emits clicked. The
    // dialog answers with a proposed name numbered one above NextRegionIndex: 4 + 1 gives
    // Region_5, which replaces "North".
    form.Region_RB->click();
    EXPECT_EQ(form.General_Frame1->Name_Edit->text(), "Region_5");
    form.findChild<QPushButton*>("OK_BitBtn")->click();
    EXPECT_EQ(form.RegionData.Info.Name, "Region_5");
    // The 31 characters entered are cut to the 15 that the short name holds.
    EXPECT_EQ(form.RegionData.Info.ShortName.str().size(), 15);
    form.hide();

    // The network root: the caller fills the edits, the choice buttons cannot be seen.
    form.IsNetworkRoot = true;
    form.SetTopPanelHeight(1);
    form.General_Frame1->Name_Edit->setText("Network");
    form.show();
    // The form is on screen at this point, so a false isVisible comes from the buttons and not
    // from a hidden window.
    EXPECT_FALSE(form.Region_RB->isVisible());
    EXPECT_FALSE(form.Cluster_RB->isVisible());
    EXPECT_FALSE(OptionsVisible());
    // The name was typed before show and is still there, although the region record holds
    // "Region_5": for the root, showing the dialog does not fill the edits from the records.
    EXPECT_EQ(form.General_Frame1->Name_Edit->text(), "Network");
}

TEST_F(SetupRegionNodeFormTest, TheLinkCheckOpensOnlyWebAndMailAddresses)
{
    QList<QUrl> opened;
    // Collects the addresses instead of starting a browser or mail program; returning true reports
    // the opening as successful.
    Platform::SetDesktopOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const std::pair<const char*, const char*> cases[] = {
        { "https://example.org/a b", "https://example.org/a%20b" },
        { "www.example.org", "http://www.example.org" },
        { "mailto:ops@example.org", "mailto:ops@example.org" },
        { "/usr/bin/xterm", "" },
        { "file:///etc/passwd", "" },
        { "javascript:alert(1)", "" },
        { "ssh://host", "" },
        { "", "" },
    };
    for (const auto& [text, target] : cases)
        EXPECT_EQ(SafeLinkTarget(text), QString::fromLatin1(target)) << text;

    form.General_Frame1->Link_Edit->setText("/usr/bin/xterm");
    form.General_Frame1->CheckLink_TB->click();
    form.General_Frame1->Link_Edit->setText("https://example.org/plant");
    form.General_Frame1->CheckLink_TB->click();
    // The opener refers to the local `opened`. It is removed before the ASSERT, which returns from
    // the test on failure and would otherwise leave the opener with a dangling reference.
    Platform::SetDesktopOpener({});
    // Two clicks and one opened address: the path was dropped before it reached the opener.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString(), "https://example.org/plant");
}

} // namespace

TEST_F(SetupRegionNodeFormTest, OpensAtItsOwnersCornerButInsideTheWorkArea)
{
    Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(
        std::vector<Platform::TScreenInfo>{{QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), true}}));
    QWidget owner;
    // Only 280 pixels remain to the right of this corner and 220 below it, so the dialog has to be
    // moved back to fit.
    owner.move(1000, 500);
    TSetupRegionNode_Form dialog(network, &owner);
    QRect shown;
    ctl::DialogSeam::setNextHandler([&](QDialog& d) {
        d.show();
        // Taken while the dialog is on screen, and with the window frame, since title bar and
        // borders must fit into the work area too.
        shown = d.frameGeometry();
        d.hide();
        return int(QDialog::Rejected);
    });
    ctl::DialogSeam::exec(dialog);
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                        << shown.height();
    // QRect::right() is left + width - 1, so 1279 is the last column of a 1280 pixel area. The
    // dialog was moved only as far as needed, not to some other place inside.
    EXPECT_EQ(shown.right(), 1279);
}
