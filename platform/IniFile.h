#pragma once
// An INI document in memory (SimpleIni, UTF-8, case-insensitive sections and keys) that is read
// from a file and written back atomically. Owned by whoever edits one INI file.

#include <QString>

#include <SimpleIni.h>

#include <sys/types.h>

namespace Platform {

class TIniFile {
public:
    TIniFile();

    // Reads path into the document. A missing file gives an empty document and true; a file
    // that exists but cannot be read gives false (and an empty document).
    bool Load(const QString& path);

    // Writes the document to path through a temporary file and a rename (see AtomicFile.h).
    bool Save(const QString& path, mode_t mode = 0600) const;

    QString Value(const QString& section, const QString& key, const QString& def = {}) const;
    bool HasValue(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);

    // The document itself for what the accessors above do not cover.
    CSimpleIniA& Ini() { return m_ini; }
    const CSimpleIniA& Ini() const { return m_ini; }

private:
    CSimpleIniA m_ini;
};

} // namespace Platform
