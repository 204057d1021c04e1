/*
 * Keeps the splash window's monitor number in an INI file and in a global variable. SplashIniPath
 * settles the path once, and both the read and the write go through it, so a path set beforehand
 * redirects both. Reading updates SplashMonIdx; writing changes only the file.
 */
#include "common/VeskDataDefs.h"

#include "common/AppEnv.h"
#include "common/LogMessage.h"
#include "platform/IniFile.h"

#include <optional>

QString WindowTitle;
int SplashMonIdx = 1;

namespace {

const QString kSection = QStringLiteral("Splash");
const QString kKey = QStringLiteral("MonIdx");

// No value means not looked up yet; an empty string is a settled answer, so a missing data folder
// is not asked for again.
std::optional<QString> g_splashIni;

} // namespace

QString SplashIniPath()
{
    if (!g_splashIni) {
        const QString dir = GetAppDataDir();
        g_splashIni = dir.isEmpty() ? QString() : dir + "splash.ini";
    }
    return *g_splashIni;
}

void SetSplashIniPath(const QString& path)
{
    if (path.isEmpty())
        g_splashIni.reset();
    else
        g_splashIni = path;
}

void ReadSplashMonIdx()
{
    SplashMonIdx = 1;
    const QString path = SplashIniPath();
    Platform::TIniFile ini;
    if (path.isEmpty() || !ini.Load(path))
        return;
    bool ok = false;
    const int value = ini.Value(kSection, kKey).trimmed().toInt(&ok);
    // Text such as "two" fails the conversion and leaves the 1 set above.
    if (ok)
        SplashMonIdx = value;
}

bool WriteSplashMonIdx(int monitor)
{
    const QString path = SplashIniPath();
    Platform::TIniFile ini;
    // An unreadable file is left alone rather than replaced by one that holds only this key.
    if (path.isEmpty()) {
        LogMessage("Splash settings not written: there is no data folder", LOG_ERROR);
        return false;
    }
    if (!ini.Load(path)) {
        LogMessage("Splash settings could not be read: " + path, LOG_ERROR);
        return false;
    }
    ini.SetValue(kSection, kKey, QString::number(monitor));
    if (!ini.Save(path)) {
        LogMessage("Splash settings could not be written: " + path, LOG_ERROR);
        return false;
    }
    return true;
}
