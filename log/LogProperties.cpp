#include "log/LogProperties.h"

#include "log/LogFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <SimpleIni.h>

#include <string>
#include <variant>

namespace {

constexpr const char* kSection = "General";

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
void readKey(const char* text, const TField& field, TLogProperties& props)
{
    const QString value = QString::fromUtf8(text);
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
    const TLogProperties defaults;
    props = defaults;
    props.DataOptionsVisible = dataOptionsVisible;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0)
        return;

    for (const TKey& key : kKeys) {
        if (const char* text = ini.GetValue(kSection, key.Name, nullptr))
            readKey(text, key.Field, props);
    }
}

bool SaveLogProperties(const QString& fileName, const TLogProperties& props)
{
    CSimpleIniA ini;
    ini.SetUnicode(true);
    for (const TKey& key : kKeys)
        ini.SetValue(kSection, key.Name, writtenValue(key.Field, props).toUtf8().constData());

    std::string text;
    if (ini.Save(text) < 0)
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.data(), static_cast<qint64>(text.size()));
    return file.commit();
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
