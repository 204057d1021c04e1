/*
 * Stores registry-like keys and typed values in one INI file, where a key path is a section name
 * and each value carries a type prefix. The store object holds only the path: a read loads the
 * file afresh, without the lock, and relies on saves replacing the file as a whole. Changes go
 * through modify(), which loads, edits and saves under a lock file so that parallel writers do not
 * lose each other's values. Key paths are normalised before use, so differently spaced spellings
 * reach the same section.
 */
#include "platform/RegistryStore.h"

#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>

namespace Platform {

namespace {

// Integers are written as "dword:" and eight hexadecimal digits, texts as sz:"..." so that the
// type survives and blanks at either end of a text are kept.
const QString kDwordPrefix = QStringLiteral("dword:");
const QString kTextPrefix = QStringLiteral("sz:\"");

// Guards g_override, which any thread may set or read through the two functions at the end.
std::mutex g_overrideMutex;
QString g_override;

QString normalKey(const QString& key)
{
    const QStringList parts = key.split('\\', Qt::SkipEmptyParts);
    QStringList cleaned;
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            cleaned << t;
    }
    return cleaned.join('\\');
}

// A "]" would end the section header early, and a line break would split it.
bool storableKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(']') && !key.contains('\n') && !key.contains('\r');
}

// Rejects names that would not read back as the same key: blanks at the ends are trimmed by the
// parser, "=" ends a name, and a leading ";", "#" or "[" turns the line into a comment or a
// section.
bool storableName(const QString& name)
{
    const QString t = name.trimmed();
    return !name.isEmpty() && t == name && !name.contains('=') && !name.contains('\n')
        && !name.contains('\r') && !name.startsWith(';') && !name.startsWith('#') && !name.startsWith('[');
}

// A value has to fit on one line. The backslash is doubled too, so that C:\new comes back as it
// was and its \n is not read as a line feed.
QString escapeText(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// An unknown escape yields the character after the backslash, and a lone backslash at the very end
// is kept.
QString unescapeText(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Negative numbers go through their unsigned bit pattern: -1 is written as dword:ffffffff, 10 as
// dword:0000000a.
QString encode(const std::variant<QString, std::int32_t>& v)
{
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return kDwordPrefix + QStringLiteral("%1").arg(static_cast<std::uint32_t>(*i), 8, 16, QChar('0'));
    return kTextPrefix + escapeText(std::get<QString>(v)) + '"';
}

// The store sets only the values it is given and keeps every other byte of the file as it
// stands, so bytes that are not UTF-8 (in a comment, say) are read and written back as they are;
// refusing them would keep the console from storing anything while they are there.
bool loadStore(TIniFile& ini, const QString& path)
{
    return ini.Load(path, TIniFile::TText::AnyBytes);
}

std::optional<QString> rawValue(const QString& path, const QString& key, const QString& name)
{
    TIniFile ini;
    if (!loadStore(ini, path))
        return std::nullopt;
    const QString k = normalKey(key);
    if (!ini.HasValue(k, name))
        return std::nullopt;
    return ini.Value(k, name);
}

// The added backslash keeps siblings apart: for key A\B, the section A\B\C is under it but A\Bc is
// not.
bool sectionIsUnder(const char* section, const QString& key)
{
    const QString s = QString::fromUtf8(section);
    return s.compare(key, Qt::CaseInsensitive) == 0
        || s.startsWith(key + '\\', Qt::CaseInsensitive);
}

// Reads the file under the lock, lets change() edit it and writes it back when it says so.
bool modify(const QString& path, const std::function<bool(TIniFile&)>& change)
{
    // The folder must exist before the lock file can be created in it.
    const QString dir = QFileInfo(path).absolutePath();
    if (!MakePrivateDirectory(dir))
        return false;
    // The lock sits on a file of its own because a save renames a new file over path; a lock on
    // path itself would stay with the replaced file.
    TFileLock lock(path + ".lock");
    if (!lock.Locked())
        return false;
    TIniFile ini;
    // Loading after the lock is taken makes the edit start from the last writer's result.
    if (!loadStore(ini, path))
        return false;
    if (!change(ini))
        return false;
    return ini.Save(path);
}

} // namespace

TRegistryStore::TRegistryStore(QString filePath) : m_path(std::move(filePath)) {}

bool TRegistryStore::KeyExists(const QString& key) const
{
    const QString k = normalKey(key);
    if (k.isEmpty())
        return false;
    TIniFile ini;
    if (!loadStore(ini, m_path))
        return false;
    CSimpleIniA::TNamesDepend sections;
    ini.Ini().GetAllSections(sections);
    // A key also exists when only a subkey has a section: A\B\C alone makes A and A\B exist.
    for (const auto& s : sections) {
        if (sectionIsUnder(s.pItem, k))
            return true;
    }
    return false;
}

bool TRegistryStore::ValueExists(const QString& key, const QString& name) const
{
    return rawValue(m_path, key, name).has_value();
}

QStringList TRegistryStore::ValueNames(const QString& key) const
{
    QStringList names;
    TIniFile ini;
    if (!loadStore(ini, m_path))
        return names;
    CSimpleIniA::TNamesDepend keys;
    ini.Ini().GetAllKeys(normalKey(key).toUtf8().constData(), keys);
    // Puts the names back into file order; SimpleIni hands them out in its own sorting.
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& k : keys)
        names << QString::fromUtf8(k.pItem);
    return names;
}

std::optional<QString> TRegistryStore::ReadString(const QString& key, const QString& name) const
{
    const auto raw = rawValue(m_path, key, name);
    // The prefix ends in a quote itself, so a bare sz:" passes both the start and the end test;
    // the size check demands a second, closing quote.
    if (!raw || !raw->startsWith(kTextPrefix) || !raw->endsWith('"') || raw->size() < kTextPrefix.size() + 1)
        return std::nullopt;
    return unescapeText(raw->mid(kTextPrefix.size(), raw->size() - kTextPrefix.size() - 1));
}

std::optional<std::int32_t> TRegistryStore::ReadInteger(const QString& key, const QString& name) const
{
    const auto raw = rawValue(m_path, key, name);
    if (!raw || !raw->startsWith(kDwordPrefix))
        return std::nullopt;
    bool ok = false;
    // More than 32 bits or a character that is not hexadecimal clears ok, and the value reads as
    // absent.
    const uint v = raw->mid(kDwordPrefix.size()).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Reverses the cast in encode(): ffffffff becomes -1 again.
    return static_cast<std::int32_t>(v);
}

std::optional<bool> TRegistryStore::ReadBool(const QString& key, const QString& name) const
{
    const auto v = ReadInteger(key, name);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

bool TRegistryStore::CreateKey(const QString& key)
{
    return WriteValues(key, {});
}

bool TRegistryStore::WriteValues(const QString& key, const std::vector<TRegValue>& values)
{
    const QString k = normalKey(key);
    if (!storableKey(k))
        return false;
    // All names are checked before the file is touched, so one bad name means that none of the
    // values is written.
    for (const TRegValue& v : values) {
        if (!storableName(v.name))
            return false;
    }
    return modify(m_path, [&](TIniFile& ini) {
        const QByteArray section = k.toUtf8();
        // A null name creates the section alone, which is how CreateKey() makes a key without
        // values.
        ini.Ini().SetValue(section.constData(), nullptr, nullptr);
        for (const TRegValue& v : values)
            ini.SetValue(k, v.name, encode(v.value));
        return true;
    });
}

bool TRegistryStore::WriteString(const QString& key, const QString& name, const QString& value)
{
    return WriteValues(key, {{name, value}});
}

bool TRegistryStore::WriteInteger(const QString& key, const QString& name, std::int32_t value)
{
    return WriteValues(key, {{name, value}});
}

bool TRegistryStore::WriteBool(const QString& key, const QString& name, bool value)
{
    return WriteInteger(key, name, value ? 1 : 0);
}

bool TRegistryStore::DeleteValue(const QString& key, const QString& name)
{
    if (!ValueExists(key, name))
        return true;
    const QString k = normalKey(key);
    return modify(m_path, [&](TIniFile& ini) {
        // Only the value goes; the section stays, so the key still exists after its last value is
        // deleted.
        ini.Ini().Delete(k.toUtf8().constData(), name.toUtf8().constData());
        return true;
    });
}

bool TRegistryStore::DeleteKey(const QString& key)
{
    const QString k = normalKey(key);
    if (k.isEmpty())
        return false;
    if (!KeyExists(k))
        return true;
    return modify(m_path, [&](TIniFile& ini) {
        CSimpleIniA::TNamesDepend sections;
        ini.Ini().GetAllSections(sections);
        // Copy the names first: deleting a section frees its name.
        std::list<QByteArray> doomed;
        for (const auto& s : sections) {
            if (sectionIsUnder(s.pItem, k))
                doomed.push_back(QByteArray(s.pItem));
        }
        // A null name deletes the section with all its values.
        for (const QByteArray& s : doomed)
            ini.Ini().Delete(s.constData(), nullptr);
        return true;
    });
}

QString DefaultRegistryFile()
{
    QString base = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME"));
    // A relative XDG_CONFIG_HOME is ignored, since it would make the file depend on the current
    // folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + "/.config";
    return QDir::cleanPath(base + "/brakovel/Orvanta/registry.ini");
}

void SetRegistryFile(const QString& path)
{
    std::lock_guard lock(g_overrideMutex);
    // An empty path brings back the default file.
    g_override = path;
}

TRegistryStore CurrentUserRegistry()
{
    std::lock_guard lock(g_overrideMutex);
    // The store gets its own copy of the path, so a later SetRegistryFile() does not redirect
    // stores already handed out.
    return TRegistryStore(g_override.isEmpty() ? DefaultRegistryFile() : g_override);
}

} // namespace Platform
