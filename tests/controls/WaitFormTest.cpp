#include "controls/WaitForm.h"

#include "controls/CommonDialogs.h"
#include "platform/TickCount.h"
#include "tests/controls/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ctl;

namespace {

struct WaitFixture {
    WaitFixture()
    {
        Platform::SetTickSource([this] { return now; });
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 100, 600, 400);
        owner->show();
        form = std::make_unique<TWait_Form>();
        Wait_Form = form.get();
    }
    ~WaitFixture()
    {
        Platform::SetTickSource({});
        Wait_Form = nullptr;
    }
    std::int64_t now = 10000;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<TWait_Form> form;
};

} // namespace

TEST(WaitForm, ShowCentresOnTheOwnerAndDisablesIt)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    ASSERT_TRUE(f.form->isVisible());
    EXPECT_EQ(f.form->Mode, 1);
    EXPECT_EQ(f.form->OwnerForm, f.owner.get());
    EXPECT_EQ(f.form->size(), QSize(271, 80));
    const QRect o = f.owner->frameGeometry();
    EXPECT_EQ(f.form->pos(), QPoint(o.left() + o.width() / 2 - 271 / 2, o.top() + o.height() / 2 - 80 / 2));
    EXPECT_FALSE(f.owner->isEnabled());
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
    EXPECT_FALSE(f.owner->isEnabled());
    f.now += 349;
    f.form->CloseTimer();
    EXPECT_TRUE(f.form->isVisible());
    f.now += 1;
    f.form->CloseTimer();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.owner->isEnabled());
    EXPECT_FALSE(f.form->closePending());
}

TEST(WaitForm, LongWorkClosesAtOnce)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    f.now += 1000;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.owner->isEnabled());
}

TEST(WaitForm, OwnerGoneBeforeTheClose)
{
    WaitFixture f;
    ShowWaitForm(1, f.owner.get());
    f.owner.reset();
    f.now += 500;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
}

TEST(WaitForm, KeepsAnOwnerDisabledBySomethingElse)
{
    WaitFixture f;
    f.owner->setEnabled(false);
    ShowWaitForm(1, f.owner.get());
    f.now += 500;
    HideWaitForm();
    EXPECT_FALSE(f.owner->isEnabled());
}

TEST(WaitForm, NothingForAHiddenCallerOrNoWindow)
{
    WaitFixture f;
    QWidget hidden;
    ShowWaitForm(1, &hidden);
    EXPECT_FALSE(f.form->isVisible());
    ShowWaitForm(1, nullptr);
    EXPECT_FALSE(f.form->isVisible());
    Wait_Form = nullptr;
    ShowWaitForm(1, f.owner.get());
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.owner->isEnabled());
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
    EXPECT_FALSE(f.owner->isEnabled());
    f.now += 400;
    HideWaitForm();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.owner->isEnabled());
}
