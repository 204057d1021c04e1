#pragma once
// The current user's registry as this program knows it: keys named by a backslash path such as
// "SOFTWARE\brakovel\Orvanta\v4\Inst0", each holding named text or 32-bit integer values. It is
// kept in one INI file in the user's configuration folder (one section per key), read afresh on
// every call and changed under a lock file, so several processes can share it safely.
// A TRegistryStore is a cheap value naming that file; it holds no open handle.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace Platform {

// One value to write: a name and either a text or a 32-bit integer.
struct TRegValue {
    QString name;
    std::variant<QString, std::int32_t> value;
};

class TRegistryStore {
public:
    explicit TRegistryStore(QString filePath);

    const QString& FilePath() const { return m_path; }

    // A key exists when it was created or written, or when one of its subkeys exists.
    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& key, const QString& name) const;
    QStringList ValueNames(const QString& key) const;

    // Empty when the key or the value is missing or holds the other type.
    std::optional<QString> ReadString(const QString& key, const QString& name) const;
    std::optional<std::int32_t> ReadInteger(const QString& key, const QString& name) const;
    // A Boolean is an integer value; any non-zero number is true.
    std::optional<bool> ReadBool(const QString& key, const QString& name) const;

    // Each write creates the key when missing and writes all its values in one change of the
    // file. False (and nothing changed) when the file cannot be read or written, or when a key
    // or value name cannot be stored.
    bool CreateKey(const QString& key);
    bool WriteValues(const QString& key, const std::vector<TRegValue>& values);
    bool WriteString(const QString& key, const QString& name, const QString& value);
    bool WriteInteger(const QString& key, const QString& name, std::int32_t value);
    bool WriteBool(const QString& key, const QString& name, bool value);

    // True when the value (or the key with all its subkeys) is gone afterwards.
    bool DeleteValue(const QString& key, const QString& name);
    bool DeleteKey(const QString& key);

private:
    QString m_path;
};

// The store of the current user: $XDG_CONFIG_HOME (or ~/.config) + "/brakovel/Orvanta/registry.ini",
// or the file set with SetRegistryFile.
TRegistryStore CurrentUserRegistry();
QString DefaultRegistryFile();

// Points the current user's store at another file (tests); an empty path restores the default.
void SetRegistryFile(const QString& path);

} // namespace Platform
