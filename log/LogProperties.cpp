#include "log/LogProperties.h"

#include "log/LogFileNames.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace {

const QString kSection = QStringLiteral("General");

using TField = std::variant<QString TLogProperties::*, int TLogProperties::*, bool TLogProperties::*>;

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

template <class... F>
struct TOverload : F... {
    using F::operator()...;
};

// Paths gain a final separator; integers that do not convert and missing keys keep the value
// already there (the default); Booleans are true when the text begins with "1".
void readKey(const QString& value, const TField& field, TLogProperties& props)
{
    std::visit(TOverload{
                   [&](QString TLogProperties::*f) { props.*f = WithTrailingSeparator(value); },
                   [&](int TLogProperties::*f) {
                       bool ok = false;
                       const int n = value.trimmed().toInt(&ok);
                       if (ok)
                           props.*f = n;
                   },
                   [&](bool TLogProperties::*f) { props.*f = value.startsWith(QLatin1Char('1')); },
               },
               field);
}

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
    props.NoOfEntries = 1000;
    return props;
}

void LoadLogProperties(const QString& fileName, TLogProperties& props)
{
    const bool dataOptionsVisible = props.DataOptionsVisible;
    props = TLogProperties{};
    props.DataOptionsVisible = dataOptionsVisible;

    Platform::TIniFile ini;
    if (!ini.Load(fileName))
        return;
    for (const TKey& key : kKeys) {
        const QString name = QLatin1String(key.Name);
        if (ini.HasValue(kSection, name))
            readKey(ini.Value(kSection, name), key.Field, props);
    }
}

bool SaveLogProperties(const QString& fileName, const TLogProperties& props)
{
    Platform::TIniFile ini;
    for (const TKey& key : kKeys)
        ini.SetValue(kSection, QLatin1String(key.Name), writtenValue(key.Field, props));
    return ini.Save(fileName, 0644);
}

void ResolveStartupLogProperties(TLogProperties& props, const QString& defaultLogDir)
{
    if (props.LogPath.isEmpty() || !QFileInfo(props.LogPath).isDir())
        props.LogPath = WithTrailingSeparator(defaultLogDir);
    if (props.QuenmarkPath.isEmpty() || !QFileInfo(props.QuenmarkPath).isDir())
        props.QuenmarkPath.clear();
}

TLogProperties& LogProps()
{
    static TLogProperties props;
    return props;
}
