/*
 * Builds version records from build-time constants, without reading the contents of the file asked
 * about. The fields that both programs share are filled first, ProgramVersionInfo adds those that
 * depend on the name, and the other two functions work from the running executable's path.
 */
#include "platform/VersionInfo.h"

#include "platform/OrvantaVersion.h"
#include "platform/ProgramPaths.h"

#include <QFileInfo>

namespace Platform {

namespace {

TMyFileInfo common()
{
    TMyFileInfo info;
    info.CompanyName = QStringLiteral("brakovel");
    info.FileVersion = QStringLiteral(ORVANTA_VERSION_TEXT);
    info.LegalCopyright = QStringLiteral("Copyright (C) brakovel");
    info.ProductName = QStringLiteral("Orvanta");
    info.ProductVersion = QStringLiteral(ORVANTA_VERSION_TEXT);
    return info;
}

} // namespace

std::optional<TMyFileInfo> ProgramVersionInfo(const QString& programName)
{
    TMyFileInfo info = common();
    // The match is exact and case-sensitive: "Orvanta" gets no information.
    if (programName == QLatin1String("orvanta")) {
        info.FileDescription = QStringLiteral("Orvanta operator console");
    } else if (programName == QLatin1String("fennup")) {
        info.FileDescription = QStringLiteral("Orvanta update downloader");
    } else {
        return std::nullopt;
    }
    info.InternalName = programName;
    info.OriginalFilename = programName;
    return info;
}

TMyFileInfo OwnVersionInfo()
{
    const QString name = QFileInfo(OwnExecutablePath()).fileName();
    if (auto info = ProgramVersionInfo(name))
        return *info;
    // Never empty, since ProgramVersionInfo knows this name; OriginalFilename then says "orvanta",
    // not the running file's name.
    return *ProgramVersionInfo(QStringLiteral("orvanta"));
}

std::optional<TMyFileInfo> FileVersionInfo(const QString& path)
{
    const QString own = OwnExecutablePath();
    if (path.isEmpty() || own.isEmpty())
        return std::nullopt;
    const QFileInfo fi(path);
    // Canonical paths resolve symbolic links, so a link to the running executable counts as it,
    // while a copy elsewhere does not.
    if (!fi.exists() || fi.canonicalFilePath() != QFileInfo(own).canonicalFilePath())
        return std::nullopt;
    return OwnVersionInfo();
}

} // namespace Platform
