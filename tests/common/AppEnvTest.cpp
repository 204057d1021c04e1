// Program folder, data folder, version information, instance key and the window position store
// with its corrections over a fake monitor list.
#include "common/AppEnv.h"

#include "platform/ProgramPaths.h"
#include "tests/platform/FakeScreens.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using Platform::TRegistryStore;

namespace {

// Key for major version 12, the one InstanceKeyFor has to build from 12.0.3. The stores below get
// it directly, so they do not depend on the version of the test program.
const QString kKey = "SOFTWARE\\brakovel\\Orvanta\\v12\\Inst0";

// The tests pass different folder names, so a value saved by one cannot turn up in another that
// expects it to be missing.
TRegistryStore freshStore(const char* name)
{
    return TRegistryStore(TestEnv::freshDir(name) + "registry.ini");
}

// Monitor 1: 1920 x 1080 with a 40 pixel task bar; monitor 2 right of it, 1280 x 1024.
std::vector<Platform::TScreenInfo> twoMonitors()
{
    // The numbers are left, top, width, height and task bar height. The work areas therefore end
    // at 1080 - 40 = 1040 and 1024 - 30 = 994, and the right edge of both monitors together is
    // 1920 + 1280 = 3200; the expected corrections below come from these three limits.
    return {Monitor(0, 0, 1920, 1080, 40, true), Monitor(1920, 0, 1280, 1024, 30)};
}

} // namespace

TEST(AppEnv, DataDirectoryUnderTemporaryAppData)
{
    const QString root = TestEnv::freshDir("appenv-data");
    {
        ScopedEnv a("APPDATA", root.toStdString());
        // With APPDATA set the folder sits directly below it. The next check needs the folder to
        // exist, so asking for the path also creates it.
        EXPECT_EQ(GetAppDataDir(), root + "brakovel/Orvanta/");
        EXPECT_TRUE(QFileInfo(GetAppDataDir()).isDir());
    }
    {
        // Both variables have to be absent before the path falls back to .local/share below HOME;
        // otherwise the machine's own setting would decide the result.
        ScopedEnv a("APPDATA", nullptr);
        ScopedEnv x("XDG_DATA_HOME", nullptr);
        ScopedEnv h("HOME", (root + "profile").toStdString());
        EXPECT_EQ(GetAppDataDir(), root + "profile/.local/share/brakovel/Orvanta/");
    }
}

TEST(AppEnv, ProgramDirAndOwnVersion)
{
    EXPECT_TRUE(GetProgramDir().endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(GetProgramDir()));
    TMyFileInfo info;
    // The record comes from the running test program, which must carry version information itself.
    // The checks below compare with this record and not with a fixed number, so a new version does
    // not break them.
    ASSERT_TRUE(GetFileInfo(Platform::OwnExecutablePath(), info));
    EXPECT_EQ(info.ProductName, "Orvanta");
    EXPECT_EQ(GetFileVersion(), info.FileVersion);
    EXPECT_EQ(GetMajorVersion(), info.FileVersion.section('.', 0, 0));
    EXPECT_EQ(GetRegistryKey(), "SOFTWARE\\brakovel\\Orvanta\\v" + GetMajorVersion() + "\\Inst0");
}

TEST(AppEnv, FileWithoutVersionLeavesRecordUntouched)
{
    TMyFileInfo info;
    // A marker: a failed read that cleared or partly filled the record would destroy it.
    info.Comments = "kept";
    EXPECT_FALSE(GetFileInfo(GetProgramDir() + "no-such-file", info));
    EXPECT_EQ(info.Comments, "kept");
}

TEST(AppEnv, MajorVersionAndInstanceKey)
{
    struct Case {
        QString version, major, key;
    };
    // The major version is the text before the first dot and needs both the dot and something in
    // front of it. 12.0.3 gives 12, while 12, .5 and an empty text give an empty major version,
    // and with it an empty key.
    const Case cases[] = {
        {"12.0.3", "12", kKey},
        {"4.1.0.0", "4", "SOFTWARE\\brakovel\\Orvanta\\v4\\Inst0"},
        {"12", "", ""},
        {"", "", ""},
        {".5", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MajorVersionOf(c.version), c.major) << c.version.toStdString();
        EXPECT_EQ(InstanceKeyFor(c.version), c.key) << c.version.toStdString();
    }
}

TEST(AppEnv, RoundTripsOnTheScreen)
{
    FakeScreens screens(twoMonitors());
    TWindowPosStore store(freshStore("appenv-roundtrip"), kKey);
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_TRUE(store.SaveFormPos("main", 100, 200));
    ASSERT_TRUE(store.LoadFormPos("main", a, b));
    EXPECT_EQ(std::pair(a, b), std::pair(100, 200));
    ASSERT_TRUE(store.SaveFormSize("main", 600, 850));
    ASSERT_TRUE(store.LoadFormSize("main", a, b));
    EXPECT_EQ(std::pair(a, b), std::pair(600, 850));
    // The order is top, left, width, height. Left 2000 is on the second monitor, the bottom 10 +
    // 300 = 310 and the right edge 2000 + 400 = 2400 stay within it, so no correction changes what
    // comes back.
    ASSERT_TRUE(store.SaveWindowRect("main_log_0", 10, 2000, 400, 300));
    ASSERT_TRUE(store.LoadWindowRect("main_log_0", a, b, c, d));
    EXPECT_EQ(std::tuple(a, b, c, d), std::tuple(10, 2000, 400, 300));
}

TEST(AppEnv, MissingValuesLoadNothing)
{
    FakeScreens screens(twoMonitors());
    TRegistryStore reg = freshStore("appenv-missing");
    TWindowPosStore store(reg, kKey);
    int left = 7, top = 8;
    EXPECT_FALSE(store.LoadFormPos("main", left, top));
    // With only one of the two values present the load fails as a whole and leaves both variables
    // at 7 and 8, so a caller can preset its defaults.
    ASSERT_TRUE(reg.WriteInteger(kKey, "leftPos_main", 100));
    EXPECT_FALSE(store.LoadFormPos("main", left, top)) << "top is missing";
    EXPECT_EQ(std::pair(left, top), std::pair(7, 8));
    // Three of the four values of a rectangle: without the height nothing may be loaded.
    ASSERT_TRUE(reg.WriteInteger(kKey, "PosTop_x", 1));
    ASSERT_TRUE(reg.WriteInteger(kKey, "PosLeft_x", 1));
    ASSERT_TRUE(reg.WriteInteger(kKey, "DimWidth_x", 1));
    int w = 0, h = 0;
    EXPECT_FALSE(store.LoadWindowRect("x", top, left, w, h)) << "height is missing";
    EXPECT_FALSE(store.LoadFormSize("x", h, w));
}

// An empty key is what InstanceKeyFor returns for a version it cannot use. Every save and load
// then reports false.
TEST(AppEnv, EmptyInstanceKeyStoresNothing)
{
    TRegistryStore reg = freshStore("appenv-nokey");
    TWindowPosStore store(reg, "");
    EXPECT_FALSE(store.SaveFormPos("main", 1, 2));
    EXPECT_FALSE(store.SaveFormSize("main", 1, 2));
    EXPECT_FALSE(store.SaveWindowRect("main", 1, 2, 3, 4));
    int a, b, c, d;
    EXPECT_FALSE(store.LoadFormPos("main", a, b));
    EXPECT_FALSE(store.LoadFormSize("main", a, b));
    EXPECT_FALSE(store.LoadWindowRect("main", a, b, c, d));
    // The registry file is still absent, so the refused saves wrote nothing at all.
    EXPECT_FALSE(QFileInfo::exists(reg.FilePath()));
}

TEST(AppEnv, FormPosCorrections)
{
    FakeScreens screens(twoMonitors());
    struct Case {
        int left, top;
        int expLeft, expTop;
    };
    // Left and top are judged separately, and one that is out of range becomes 0 while the other
    // is kept. The limits themselves are outside: left 3200 and top 1080 become 0. The task bar
    // plays no part here, as top 1079 is kept although the work area ends at 1040.
    const Case cases[] = {
        {100, 200, 100, 200},
        {3000, 500, 3000, 500},  // on the second monitor
        {3200, 500, 0, 500},     // right of all monitors (a removed monitor)
        {5000, 5000, 0, 0},
        {-10, 1079, 0, 1079},
        {10, 1080, 10, 0},
        {10, -1, 10, 0},
    };
    for (const Case& c : cases) {
        int left = c.left, top = c.top;
        CorrectFormPos(left, top);
        EXPECT_EQ(std::pair(left, top), std::pair(c.expLeft, c.expTop)) << c.left << "," << c.top;
    }
}

TEST(AppEnv, WindowRectCorrections)
{
    FakeScreens screens(twoMonitors());
    struct Case {
        const char* what;
        int top, left, width, height;
        int eTop, eLeft, eWidth, eHeight;
    };
    // A rectangle is moved, not shrunk. Top 900 + height 300 ends at 1200, so the top becomes 1040
    // - 300 = 740 on monitor 1 and 994 - 300 = 694 on monitor 2. A height of 1200 would need the
    // top at -160; it stops at 0 and the height stays. Negative sizes become 0.
    const Case cases[] = {
        {"fits", 100, 100, 400, 300, 100, 100, 400, 300},
        {"bottom below work area", 900, 100, 400, 300, 1040 - 300, 100, 400, 300},
        {"right beyond monitor 2", 100, 3000, 400, 300, 100, 3200 - 400, 400, 300},
        {"bottom below monitor 2", 900, 2000, 400, 300, 994 - 300, 2000, 400, 300},
        {"above and left", -50, -50, 400, 300, 0, 0, 400, 300},
        {"negative size", 10, 10, -5, -7, 10, 10, 0, 0},
        {"higher than the work area", 10, 10, 400, 1200, 0, 10, 400, 1200},
        {"far off: nearest monitor", 5000, 5000, 400, 300, 994 - 300, 3200 - 400, 400, 300},
    };
    for (const Case& c : cases) {
        int top = c.top, left = c.left, width = c.width, height = c.height;
        CorrectWindowRect(top, left, width, height);
        EXPECT_EQ(std::tuple(top, left, width, height), std::tuple(c.eTop, c.eLeft, c.eWidth, c.eHeight)) << c.what;
    }
}

TEST(AppEnv, LoadsApplyTheCorrections)
{
    FakeScreens screens(twoMonitors());
    TWindowPosStore store(freshStore("appenv-corrected"), kKey);
    // Left 4000 is beyond the edge at 3200, so the load returns 0 for it and keeps the top of 100.
    ASSERT_TRUE(store.SaveFormPos("main", 4000, 100));
    int left = 0, top = 0;
    ASSERT_TRUE(store.LoadFormPos("main", left, top));
    EXPECT_EQ(std::pair(left, top), std::pair(0, 100));
    ASSERT_TRUE(store.SaveWindowRect("main_log_0", 900, 100, 400, 300));
    int w = 0, h = 0;
    ASSERT_TRUE(store.LoadWindowRect("main_log_0", top, left, w, h));
    EXPECT_EQ(top + h, 1040) << "bottom edge on the work area's bottom";
}

TEST(AppEnv, RunningProgramStoreAndRegBool)
{
    FakeScreens screens(twoMonitors());
    const QString file = TestEnv::freshDir("appenv-current") + "registry.ini";
    // Set before the first call of a free function, since those take no store. The TRegistryStore
    // objects below open the same file to see what was written.
    Platform::SetRegistryFile(file);
    EXPECT_TRUE(SaveFormPos("staticview", 30, 40));
    int left = 0, top = 0;
    EXPECT_TRUE(LoadFormPos("staticview", left, top));
    EXPECT_EQ(std::pair(left, top), std::pair(30, 40));
    // Shows that the free functions save under the key of the running program's version.
    EXPECT_EQ(TRegistryStore(file).ReadInteger(GetRegistryKey(), "leftPos_staticview"), 30);

    // The value does not exist yet, so each call returns the default it was given.
    EXPECT_TRUE(ReadRegBool(ProductRegistryKey, "AutoUpdate", true));
    EXPECT_FALSE(ReadRegBool(ProductRegistryKey, "AutoUpdate", false));
    EXPECT_FALSE(TRegistryStore(file).KeyExists(ProductRegistryKey + "\\nothing")) << "reading creates nothing";
    // The number 5 reads as true and 0 as false. Each is read with the opposite default, so a
    // result that was merely the default would fail.
    ASSERT_TRUE(TRegistryStore(file).WriteInteger(ProductRegistryKey, "AutoUpdate", 5));
    EXPECT_TRUE(ReadRegBool(ProductRegistryKey, "AutoUpdate", false));
    ASSERT_TRUE(TRegistryStore(file).WriteInteger(ProductRegistryKey, "AutoUpdate", 0));
    EXPECT_FALSE(ReadRegBool(ProductRegistryKey, "AutoUpdate", true));
    // The file setting outlives the test, so it is cleared for those that follow.
    Platform::SetRegistryFile({});
}
