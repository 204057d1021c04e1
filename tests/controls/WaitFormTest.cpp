/*
 * Checks the global wait form through ShowWaitForm and HideWaitForm on an injected clock, so its
 * minimum display time is tested without sleeping. Each case builds a WaitFixture, which installs
 * the clock, shows an owner window and puts its own form in Wait_Form. Whether the owner is
 * blocked is judged mainly by simulated clicks and keys getting through to it. Time moves only
 * when a case adds to now, and a close still waiting is completed by calling CloseTimer by hand.
 */
#include "controls/WaitForm.h"

#include "controls/CommonDialogs.h"
#include "platform/TickCount.h"
#include "tests/controls/ControlTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ctl;

namespace {

// Members are destroyed in reverse order, so the form goes before the owner it may still block.
// The button and the edit field are children of owner and dangle once a case resets it.
struct WaitFixture {
    WaitFixture()
    {
        // The clock reads now through this, so the destructor must take it out before the fixture
        // is gone.
        Platform::SetTickSource([this] { return now; });
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 100, 600, 400);
        button = new QPushButton("Apply", owner.get());
        button->setGeometry(10, 10, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        edit = new QLineEdit(owner.get());
        edit->setGeometry(10, 50, 200, 30);
        owner->show();
        form = std::make_unique<TWait_Form>();
        Wait_Form = form.get();
    }
    ~WaitFixture()
    {
        Platform::SetTickSource({});
        Wait_Form = nullptr;
    }
    // Whether the owner takes a hand's input: a click on its button, a key in its edit field.
    bool TakesInput()
    {
        // Either input getting through counts: false proves that both were blocked, true only that
        // one arrived. The probe leaves traces, a higher click count and a letter in the field.
        const int before = clicks;
        edit->clear();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTest::keyClick(edit, Qt::Key_A);
        return clicks != before || !edit->text().isEmpty();
    }
    std::int64_t now = 10000;
    int clicks = 0;
    QPushButton* button = nullptr;
    QLineEdit* edit = nullptr;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<TWait_Form> form;
};

} // namespace

// Disabled as a busy window is: no input, the look it had.
TEST(WaitForm, ShowCentresOnTheOwnerAndDisablesIt)
{
    WaitFixture f;
    ASSERT_TRUE(f.TakesInput()) << "the case shows nothing";
    // Removes the letter the probe typed, so that it cannot make the later picture differ from
    // this one.
    f.edit->clear();
    const QImage look = f.owner->grab().toImage();
    ShowWaitForm(1, f.owner.get());
    ASSERT_TRUE(f.form->isVisible());
    EXPECT_EQ(f.form->Mode, 1);
    EXPECT_EQ(f.form->OwnerForm, f.owner.get());
    EXPECT_EQ(f.form->size(), QSize(271, 80));
    const QRect o = f.owner->frameGeometry();
    // Halves are integer divisions: a frame 600 wide puts the form at left + 300 - 135 = left +
    // 165.
    EXPECT_EQ(f.form->pos(), QPoint(o.left() + o.width() / 2 - 271 / 2, o.top() + o.height() / 2 - 80 / 2));
    EXPECT_FALSE(f.TakesInput());
    EXPECT_EQ(f.form->BlockedOwner(), f.owner.get());
    const QImage waiting = f.owner->grab().toImage();
    EXPECT_EQ(waiting, look) << "not greyed";
    QWidget other;
    auto* otherButton = new QPushButton("Other", &other);
    int otherClicks = 0;
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    other.show();
    QTest::mouseClick(otherButton, Qt::LeftButton, {}, otherButton->rect().center());
    EXPECT_EQ(otherClicks, 1) << "another window takes its input";
    EXPECT_EQ(f.form->Info_Label->text(), "... please wait ...");
    EXPECT_EQ(f.form->Info_Label->y(), 32);
    const QImage img = f.form->grab().toImage();
    ctltest::saveImage(img, "wait-form");
    EXPECT_EQ(ctltest::pixel(img, 0, 40), clBlack);
    EXPECT_EQ(ctltest::pixel(img, 1, 40), clBlack);
    EXPECT_EQ(ctltest::pixel(img, 2, 40), resolveColour(clActiveBorder));
}

TEST(WaitForm, StaysAtLeast400Ms)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    f.now += 50;
    HideWaitForm();
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(f.form->closePending());
    EXPECT_FALSE(f.TakesInput());
    // 50 + 349 = 399 ms is one short of the limit, so this timer call must leave the form open;
    // the next millisecond closes it.
    f.now += 349;
    f.form->CloseTimer();
    EXPECT_TRUE(f.form->isVisible());
    f.now += 1;
    f.form->CloseTimer();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.TakesInput());
    EXPECT_FALSE(f.form->closePending());
}

TEST(WaitForm, LongWorkClosesAtOnce)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    // Well past 400 ms, so HideWaitForm has to close the form itself, without a CloseTimer call.
    f.now += 1000;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.TakesInput());
}

TEST(WaitForm, OwnerGoneBeforeTheClose)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    // Takes the button and the edit field along, so TakesInput must not be called after this.
    f.owner.reset();
    f.now += 500;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(f.form->BlockedOwner(), nullptr);
}

TEST(WaitForm, KeepsAnOwnerDisabledBySomethingElse)
{
    WaitFixture f;
    // Disabled before the form comes, so closing the form must not enable it.
    f.owner->setEnabled(false);
    ShowWaitForm(1, f.owner.get());
    EXPECT_FALSE(f.owner->isEnabled());
    f.now += 500;
    HideWaitForm();
    EXPECT_FALSE(f.owner->isEnabled());
    EXPECT_FALSE(f.TakesInput());
}

TEST(WaitForm, NothingForAHiddenCallerOrNoWindow)
{
    WaitFixture f;
    QWidget hidden;
    ShowWaitForm(1, &hidden);
    EXPECT_FALSE(f.form->isVisible());
    ShowWaitForm(1, nullptr);
    EXPECT_FALSE(f.form->isVisible());
    // With no form registered both calls must do nothing; the fixture still owns the form and can
    // look at it.
    Wait_Form = nullptr;
    ShowWaitForm(1, f.owner.get());
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.TakesInput());
}

TEST(WaitForm, ShowAgainWhileTheCloseWaits)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    HideWaitForm();
    ASSERT_TRUE(f.form->closePending());
    ShowWaitForm(1, f.owner.get());
    EXPECT_FALSE(f.form->closePending());
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_FALSE(f.TakesInput());
    // The clock stood still between the two shows, so 400 ms have passed counted from either.
    f.now += 400;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.TakesInput());
}

TEST(WaitForm, HiddenFromElsewhereTheOwnerTakesInputAgain)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    ASSERT_FALSE(f.TakesInput());
    // Bypasses HideWaitForm, so the owner has to be released by the hiding itself.
    f.form->hide();
    EXPECT_TRUE(f.TakesInput());
    EXPECT_EQ(f.form->BlockedOwner(), nullptr);
}
