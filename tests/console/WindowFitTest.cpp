// The console's windows on a small screen and under the keyboard: the settings dialog opened from
// the real main window on a 1280x720 work area lies wholly inside it, its long page scrolls, its
// buttons are reached by the mouse and Tab walks its main page in reading order.
#include "console/SnmpClientMain_Form.h"

#include "common/AppEnv.h"
#include "model/NetworkState.h"
#include "controls/DialogSeam.h"
#include "log/LogProperties.h"
#include "log/window/LogSetting_Frame.h"
#include "log/window/Log_Form.h"
#include "platform/RegistryStore.h"
#include "platform/Screens.h"
#include "tests/console/WindowTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/dialogs/DialogSet.h"
#include "ui/dialogs/Settings_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

const QRect kScreen = WindowTest::kConsoleWorkArea;

class WindowFitTest : public ::testing::Test {
protected:
    WindowTest::TConsoleScreen screen;

    void SetUp() override
    {
        AppClosing = false;
        dir = TestEnv::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        SetupDataPaths(dir, 1, paths);
        ctl::DialogSeam::reset();
        ctl::DialogSeam::setUnansweredResult(1);
        Platform::SetRegistryFile(dir + "registry.ini");
    }
    void TearDown() override
    {
        form.reset();
        logForm.reset();
        LogProps() = savedLogProps;
        ctl::DialogSeam::reset();
    }

    // The main window as the start-up builds it, with the log window's settings frame.
    void Start()
    {
        TLogWindowSetup logSetup;
        logSetup.LogIniFile = paths.LogIniFile;
        logSetup.LogFilterFile = paths.LogFilterFile;
        logSetup.DefaultLogDir = paths.LogDir;
        logForm = std::make_unique<TLog_Form>(logSetup);
        TConsoleSetup setup = WindowTest::IdleWindowSetup(dir, dir + "program/");
        setup.Paths = paths;
        setup.LogForm = logForm.get();
        form = WindowTest::MakeConsole(std::move(setup));
        form->move(215, 60);
        form->show();
    }

    // Opens the settings dialog from the main window, shown for real; act drives it and answers.
    void OpenSettings(const std::function<void(TSettings_Form&)>& act)
    {
        ctl::DialogSeam::setNextHandler([act](QDialog& d) {
            d.show();
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            act(static_cast<TSettings_Form&>(d));
            const int result = d.isVisible() ? int(QDialog::Rejected) : d.result();
            d.hide();
            return result;
        });
        form->ShowSettingsDialog();
    }

    static QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    QString dir;
    TDataPaths paths;
    std::unique_ptr<TLog_Form> logForm;
    WindowTest::TConsoleRef form;
    TLogProperties savedLogProps = LogProps();
};

} // namespace

TEST_F(WindowFitTest, TheSettingsDialogFitsA1280x720ScreenAndItsMainPageScrolls)
{
    Start();
    bool clickedOk = false;
    OpenSettings([&](TSettings_Form& d) {
        EXPECT_TRUE(kScreen.contains(d.frameGeometry())) << d.frameGeometry().x() << "," << d.frameGeometry().y() << " "
                                                        << d.frameGeometry().width() << "x" << d.frameGeometry().height();
        // As wide as it was made, and as high as the screen lets it be.
        EXPECT_GE(d.width(), 760);
        EXPECT_EQ(d.frameGeometry().height(), kScreen.height());
        for (QPushButton* b : {d.OK_BitBtn, d.Cancel_BitBtn, d.Help_BitBtn}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(kScreen.contains(GlobalRect(b))) << b->text().toStdString();
        }
        // The main page holds more than fits: it scrolls down to the end of the log settings.
        auto* page = qobject_cast<QScrollArea*>(d.Settings_PageControl->currentWidget());
        ASSERT_NE(page, nullptr);
        QScrollBar* bar = page->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        const QRect logGroup = GlobalRect(d.LogSettings_Group);
        EXPECT_TRUE(GlobalRect(page->viewport()).contains(QPoint(logGroup.center().x(), logGroup.bottom())));

        // For a person to look at: the dialog as a 1280x720 screen shows it, scrolled to its end.
        EXPECT_TRUE(d.grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/settings_dialog_1280x720.png"));

        QTest::mouseClick(d.OK_BitBtn, Qt::LeftButton, {}, d.OK_BitBtn->rect().center());
        clickedOk = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(clickedOk);
}

TEST_F(WindowFitTest, TabGoesFromCheckForUpdateThroughTheLogSettingsToTheButtons)
{
    Start();
    OpenSettings([&](TSettings_Form& d) {
        TLogSetting_Frame* frame = logForm->LogSettingFrame;
        d.CheckUpdat_TB->setEnabled(true);
        d.CheckUpdat_TB->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), d.CheckUpdat_TB);
        // Every stop after "Check for Update" lies in the log settings until OK; the page keeps
        // the focused control in view.
        auto* page = qobject_cast<QScrollArea*>(d.Settings_PageControl->currentWidget());
        int inFrame = 0;
        for (int i = 0; i < 40 && QApplication::focusWidget() != d.OK_BitBtn; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (focused == d.OK_BitBtn)
                break;
            ASSERT_TRUE(frame->isAncestorOf(focused)) << focused->metaObject()->className() << " "
                                                      << focused->objectName().toStdString();
            EXPECT_TRUE(GlobalRect(page->viewport()).intersects(GlobalRect(focused)));
            ++inFrame;
        }
        EXPECT_EQ(QApplication::focusWidget(), d.OK_BitBtn);
        EXPECT_GT(inFrame, 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.Cancel_BitBtn);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.Help_BitBtn);
        d.reject();
    });
}

TEST_F(WindowFitTest, AMainWindowStoredNearTheScreensEdgeOpensWhollyInsideTheWorkArea)
{
    // Inside the screen, but the window would reach past its right and lower edges.
    ASSERT_TRUE(SaveFormPos(QStringLiteral("main"), 1100, 500));
    Start();
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(kScreen.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
    // Moved as little as it takes: against the right and lower edges.
    EXPECT_EQ(form->frameGeometry().right(), kScreen.right());
    EXPECT_EQ(form->frameGeometry().bottom(), kScreen.bottom());
}

TEST_F(WindowFitTest, AMainWindowStoredLargerThanTheWorkAreaOpensCutToIt)
{
    // Stored on a larger monitor: wider and higher than this screen.
    ASSERT_TRUE(SaveFormSize(QStringLiteral("main"), 1100, 1900));
    ASSERT_TRUE(SaveFormPos(QStringLiteral("main"), 0, 0));
    Start();
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(kScreen.contains(form->frameGeometry()))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
    EXPECT_EQ(form->width(), kScreen.width());
    EXPECT_EQ(form->height(), kScreen.height());
}

TEST_F(WindowFitTest, TheWheelScrollsTheMainPageOverValueBoxesWithoutChangingThem)
{
    Start();
    OpenSettings([&](TSettings_Form& d) {
        QComboBox* level = logForm->LogSettingFrame->Level_ComboBox;
        auto* page = qobject_cast<QScrollArea*>(d.Settings_PageControl->currentWidget());
        ASSERT_NE(page, nullptr);
        QScrollBar* bar = page->verticalScrollBar();
        // The level box in view, under the pointer, without the focus.
        page->ensureWidgetVisible(level);
        d.OK_BitBtn->setFocus(Qt::OtherFocusReason);
        const int before = level->currentIndex();
        const int scrolled = bar->value();
        const QPoint at = level->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(level->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(level, &wheel);
        EXPECT_EQ(level->currentIndex(), before);
        EXPECT_GT(bar->value(), scrolled);
        // With the focus in it, the box takes the wheel for its value.
        level->setFocus(Qt::OtherFocusReason);
        level->setCurrentIndex(1);
        QWheelEvent again(QPointF(at), QPointF(level->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(level, &again);
        EXPECT_EQ(level->currentIndex(), 2);
        d.reject();
    });
}

// Every page the page tree reaches, chosen by a click on its row, is as wide as the dialog lets
// it be: no sideways scroll bar, and every control it shows lies wholly inside the page's view
// (the log path's buttons and the spin boxes' arrows at the right included); only height scrolls.
TEST_F(WindowFitTest, EverySettingsPageFitsTheDialogsWidth)
{
    Start();
    int pages = 0;
    OpenSettings([&](TSettings_Form& d) {
        QTreeWidget* tree = d.Set_VST;
        QTreeWidgetItem* root = tree->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            const QRect row = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
            QCoreApplication::processEvents();
            auto* page = qobject_cast<QScrollArea*>(d.Settings_PageControl->currentWidget());
            ASSERT_NE(page, nullptr) << item->text(0).toStdString();
            ++pages;
            const std::string name = item->text(0).toStdString();
            EXPECT_FALSE(page->horizontalScrollBar()->isVisible()) << name;
            EXPECT_LE(page->widget()->width(), page->viewport()->width()) << name;
            const QRect view = GlobalRect(page->viewport());
            for (QWidget* w : page->widget()->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(page->widget()) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                                                         || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                    continue;
                const QRect r = GlobalRect(w);
                EXPECT_TRUE(r.left() >= view.left() && r.right() <= view.right())
                    << name << ": " << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
                    << r.left() - view.left() << ".." << r.right() - view.left() << " of " << view.width();
            }
            EXPECT_TRUE(d.grab().save(QString(ORVANTA_TEST_OUTPUT_DIR) + "/settings_page_" + QString::number(i) + ".png"));
        }
        d.reject();
    });
    EXPECT_EQ(pages, 5);
}
