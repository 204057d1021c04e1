/*
 * Loads and saves the log settings through one table of key names and member pointers, so both
 * directions go over the same keys. Loading resets the record to its member defaults, overlays
 * what the INI file holds and then clamps the integers, reporting each correction through
 * LogMessage. Whether the folders exist is not checked while loading; ResolveStartupLogProperties
 * does that as a separate step. LogProps hands out one shared record and takes no lock.
 */
#include "log/LogProperties.h"

#include "log/LogFileNames.h"
#include "common/LogMessage.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <variant>

namespace {

const QString kSection = QStringLiteral("General");

using TField = std::variant<QString TLogProperties::*, int TLogProperties::*, bool TLogProperties::*>;

// Ties a key name to the member it fills. The member's type decides how the text is converted, so
// a further QString, int or bool setting needs only a row in kKeys. A member without a row, such
// as DataOptionsVisible, is neither read nor written.
struct TKey {
    const char* Name;
    TField Field;
};

// The keys in file order.
const TKey kKeys[] = {
    {"LogPath", &TLogProperties::LogPath},
    {"LogLevel", &TLogProperties::LogLevel},
    {"DiskSize", &TLogProperties::DiskSize},
    {"NoOfFiles", &TLogProperties::NoOfFiles},
    {"OldestFile", &TLogProperties::OldestFile},
    {"ShowLog", &TLogProperties::ShowLog},
    {"FilterAct", &TLogProperties::FilterAct},
    {"ZipArchive", &TLogProperties::ZipArchive},
    {"EntryLen", &TLogProperties::EntryLen},
    {"EntryHex", &TLogProperties::EntryHex},
    {"EntryStr", &TLogProperties::EntryStr},
    {"DateTime", &TLogProperties::DateTime},
    {"EntryColor", &TLogProperties::EntryColor},
    {"NoOfEntries", &TLogProperties::NoOfEntries},
    {"QuenmarkPath", &TLogProperties::QuenmarkPath},
};

// Joins several lambdas into one callable, so that std::visit picks the one taking the member
// pointer type the variant holds. Without the using line, a call would be ambiguous between the
// base classes.
template <class... F>
struct TOverload : F... {
    using F::operator()...;
};
// Spelled out: clang 14 does not deduce aggregate class template arguments.
template <class... F>
TOverload(F...) -> TOverload<F...>;

// The ranges the settings page offers; a hand-edited file is brought into them, as the page would.
struct TRange {
    int TLogProperties::*Field;
    const char* Name;
    // Both bounds are allowed values: a DiskSize of 100 stays, 99 becomes 100.
    int Min;
    int Max;
};

const TRange kRanges[] = {
    {&TLogProperties::LogLevel, "LogLevel", 1, 4},
    {&TLogProperties::DiskSize, "DiskSize", 100, 1000000},
    {&TLogProperties::NoOfFiles, "NoOfFiles", 0, 1000},
    {&TLogProperties::OldestFile, "OldestFile", 0, 1000},
    {&TLogProperties::EntryLen, "EntryLen", 10, 1000},
    {&TLogProperties::NoOfEntries, "NoOfEntries", 1000, 100000},
};

// Changes only values outside their range and logs one warning for each. DiskSize=50 becomes 100,
// with "DiskSize=50 is outside 100..1000000, 100 is used".
void ClampToRanges(const QString& fileName, TLogProperties& props)
{
    for (const TRange& r : kRanges) {
        const int value = props.*r.Field;
        const int clamped = std::clamp(value, r.Min, r.Max);
        if (clamped == value)
            continue;
        props.*r.Field = clamped;
        LogMessage(QStringLiteral("Log settings %1: %2=%3 is outside %4..%5, %6 is used")
                       .arg(QFileInfo(fileName).fileName(), QLatin1String(r.Name))
                       .arg(value)
                       .arg(r.Min)
                       .arg(r.Max)
                       .arg(clamped),
                   LOG_WARNING);
    }
}

// Paths gain a final separator; integers that do not convert and missing keys keep the value
// already there (the default); Booleans are true when the text begins with "1".
void readKey(const QString& value, const TField& field, TLogProperties& props)
{
    std::visit(TOverload{
                   [&](QString TLogProperties::*f) { props.*f = WithTrailingSeparator(value); },
                   [&](int TLogProperties::*f) {
                       bool ok = false;
                       // " 42 " gives 42; "42x" or a number too large for an int leaves ok false,
                       // and the member is not touched.
                       const int n = value.trimmed().toInt(&ok);
                       if (ok)
                           props.*f = n;
                   },
                   [&](bool TLogProperties::*f) { props.*f = value.startsWith(QLatin1Char('1')); },
               },
               field);
}

// The reverse of readKey: Booleans are written as "1" or "0", which its test of the first
// character reads back.
QString writtenValue(const TField& field, const TLogProperties& props)
{
    return std::visit(TOverload{
                          [&](QString TLogProperties::*f) { return props.*f; },
                          [&](int TLogProperties::*f) { return QString::number(props.*f); },
                          [&](bool TLogProperties::*f) {
                              return props.*f ? QStringLiteral("1") : QStringLiteral("0");
                          },
                      },
                      field);
}

} // namespace

TLogProperties FrameDefaultLogProperties()
{
    TLogProperties props;
    props.LogPath = WithTrailingSeparator(QDir::homePath());
    // Overrides the member default of 5000, which LoadLogProperties still gives for a file without
    // this key.
    props.NoOfEntries = 1000;
    return props;
}

void LoadLogProperties(const QString& fileName, TLogProperties& props)
{
    // Carried across the reset below, since no key in the file could restore it.
    const bool dataOptionsVisible = props.DataOptionsVisible;
    props = TLogProperties{};
    props.DataOptionsVisible = dataOptionsVisible;

    Platform::TIniFile ini;
    if (!ini.Load(fileName))
        return;
    for (const TKey& key : kKeys) {
        const QString name = QLatin1String(key.Name);
        // An absent key must not reach readKey: an empty text would turn EntryHex, true by
        // default, into false.
        if (ini.HasValue(kSection, name))
            readKey(ini.Value(kSection, name), key.Field, props);
    }
    ClampToRanges(fileName, props);
}

bool SaveLogProperties(const QString& fileName, const TLogProperties& props)
{
    // Starts empty instead of loading the old file, so entries outside kKeys are not carried over.
    Platform::TIniFile ini;
    for (const TKey& key : kKeys)
        ini.SetValue(kSection, QLatin1String(key.Name), writtenValue(key.Field, props));
    return ini.Save(fileName);
}

void ResolveStartupLogProperties(TLogProperties& props, const QString& defaultLogDir)
{
    if (props.LogPath.isEmpty() || !QFileInfo(props.LogPath).isDir())
        props.LogPath = WithTrailingSeparator(defaultLogDir);
    // An empty viewer folder makes LogViewerExeFor return an empty name, so no viewer is started.
    if (props.QuenmarkPath.isEmpty() || !QFileInfo(props.QuenmarkPath).isDir())
        props.QuenmarkPath.clear();
}

TLogProperties& LogProps()
{
    static TLogProperties props;
    return props;
}
