// The agent collection settings dialog: the page tree shows one page at a time under the node's
// name, the group marks colour their strips, and opening it starts from cleared marks and the
// mail and SMS settings.

#include "ui/dialogs/AgentCollSet_Form.h"

#include "common/Settings.h"
#include "ui/dialogs/NotifyReceiver_Frame.h"
#include "ui/dialogs/ReceiverAddr_Form.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Asks the tab widget about each tab rather than the page widgets' own visibility, so the count
// also holds before the dialog is shown.
int VisibleTabs(const QTabWidget& tabs)
{
    int n = 0;
    for (int i = 0; i < tabs.count(); ++i)
        n += tabs.isTabVisible(i) ? 1 : 0;
    return n;
}

TEST(AgentCollSetFormTest, OpensOnGeneralOptionsWithClearedMarksAndTheNotifySettings)
{
    TSettings settings = DefaultSettings(1, QString());
    settings.Agent.StartDelay = 40;
    settings.Smtp.Sender = "console@example.org";
    settings.Smtp.Subject = "site error";
    settings.Sms.Subject = "sms error";
    // Published before the form is made and shown, so the values expected below hold however early
    // the form reads them.
    PublishSettings(settings);

    TReceiverAddr_Form addr;
    TAgentCollSet_Form form(&addr);
    EXPECT_EQ(VisibleTabs(*form.Settings_PageControl), 0) << "every page starts hidden";
    ASSERT_EQ(form.Marks.size(), 14u);
    // A mark, an option and a mail receiver are set between construction and show(), so the
    // cleared state expected afterwards can only come from opening the dialog, not from a freshly
    // made form.
    form.Marks[3].Mark->setChecked(true);
    form.Options.front()->setChecked(true);
    form.MailList()->push_back({ "old@example.org", "" });

    form.show();
    EXPECT_EQ(form.Set_VST->currentItem()->text(0), "General Options");
    EXPECT_EQ(VisibleTabs(*form.Settings_PageControl), 1);
    EXPECT_EQ(form.Settings_PageControl->currentIndex(), 0);
    EXPECT_EQ(form.Settings_PageControl->tabText(0), "General Options");
    for (const auto& g : form.Marks)
        EXPECT_FALSE(g.Mark->isChecked());
    for (QCheckBox* option : form.Options)
        EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(form.StartDelay_SpinEdit->value(), 40);
    EXPECT_EQ(form.MailSender_Edit->text(), "console@example.org");
    EXPECT_EQ(form.MailSubject_Edit->text(), "site error");
    EXPECT_EQ(form.SmsSubject_Edit->text(), "sms error");
    EXPECT_TRUE(form.MailList()->empty());
    EXPECT_TRUE(form.Monitoring_PageControl->isHidden());
    // Published settings are shared by the whole process; the defaults go back so that a later
    // test does not meet this one's sender and subjects.
    PublishSettings(DefaultSettings(1, QString()));
}

TEST(AgentCollSetFormTest, EachNodeShowsOnlyItsPageAndMarksColourTheirStrips)
{
    TReceiverAddr_Form addr;
    TAgentCollSet_Form form(&addr);
    form.show();
    QTreeWidgetItem* root = form.Set_VST->topLevelItem(0);
    // General Options comes last because the dialog already opens on it: chosen first, it would be
    // the current row and prove nothing about changing pages.
    const std::pair<int, const char*> nodes[] = { { 1, "Monitoring" }, { 2, "Notification" }, { 3, "RDP" }, { 0, "General Options" } };
    for (const auto& [page, name] : nodes) {
        form.Set_VST->setCurrentItem(root->child(page));
        EXPECT_EQ(VisibleTabs(*form.Settings_PageControl), 1) << name;
        EXPECT_TRUE(form.Settings_PageControl->isTabVisible(page)) << name;
        EXPECT_EQ(form.Settings_PageControl->tabText(page), name);
    }
    form.Set_VST->setCurrentItem(root);
    EXPECT_EQ(VisibleTabs(*form.Settings_PageControl), 0) << "the root shows no page";

    // Each click toggles the mark: the first turns it on and the strip green, the second turns it
    // off and the strip grey again.
    const auto& mark = form.Marks[13];
    EXPECT_EQ(mark.Mark->objectName(), "ActRdpSession_CB");
    mark.Mark->click();
    EXPECT_EQ(mark.Strip->palette().color(QPalette::Window), QColor(0, 128, 0));
    mark.Mark->click();
    EXPECT_EQ(mark.Strip->palette().color(QPalette::Window), QColor(128, 128, 128));
}

} // namespace
