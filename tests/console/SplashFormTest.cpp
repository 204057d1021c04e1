// The splash window is borderless, on top, sized by its picture and centred on its monitor.
#include "common/VeskDataDefs.h"
#include "console/Splash_Form.h"
#include "platform/Screens.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProgressBar>

#include <gtest/gtest.h>

// Writes an ini asking for monitor 2, supplies a single fake screen, and checks that the form
// still opens centred on that screen.
TEST(SplashForm, MonitorBeyondTheCountMeansTheFirst)
{
    const QString ini = TestEnv::freshDir("splash") + "splash.ini";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Splash]\nMonIdx=2\n");
    file.close();
    SetSplashIniPath(ini);
    Platform::SetScreens(std::make_shared<Platform::TFixedScreens>(std::vector<Platform::TScreenInfo>{
        {QRect(100, 50, 1920, 1080), QRect(100, 50, 1920, 1040), true}}));

    TSplash_Form splash;
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.size(), SplashPicture().size());
    EXPECT_EQ(splash.Load_Bar->size(), QSize(250, 8));
    EXPECT_FALSE(splash.Load_Bar->isVisibleTo(&splash));
    splash.show();
    // The configured index stays 2 after showing; only the placement falls back.
    EXPECT_EQ(SplashMonIdx, 2);
    // Centring uses the screen's 1080-high rectangle, not the 1040 one: a 400 by 300 picture would
    // sit at 860, 440.
    EXPECT_EQ(splash.pos(), QPoint(100 + (1920 - splash.width()) / 2, 50 + (1080 - splash.height()) / 2));

    // Both overrides outlive the form, so they are cleared for later tests.
    Platform::SetScreens(nullptr);
    SetSplashIniPath(QString());
}
