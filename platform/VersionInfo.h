#pragma once
// The version information that each of our programs carries, made at build time from the
// project version. ELF files have no version resource, so only our own programs have any.

#include <QString>

#include <optional>

// The ten strings of a program's version information, in their customary order.
struct TMyFileInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

namespace Platform {

// The information built into the program of that file name ("orvanta" or "fennup"); empty
// for any other name.
std::optional<TMyFileInfo> ProgramVersionInfo(const QString& programName);

// The running program's information. Programs other than the two (test programs) carry the
// console's.
TMyFileInfo OwnVersionInfo();

// The information of a program file: our running program's when path names it, else empty.
std::optional<TMyFileInfo> FileVersionInfo(const QString& path);

} // namespace Platform
