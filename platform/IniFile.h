#pragma once
// An INI document in memory (SimpleIni, UTF-8, case-insensitive sections and keys) that is read
// from a file and written back atomically. Owned by whoever edits one INI file.

#include <QByteArray>
#include <QString>

#include <SimpleIni.h>

#include <sys/types.h>

namespace Platform {

class TIniFile {
public:
    TIniFile();

    enum class TRead {
        Loaded,     // the whole file is in the document
        Missing,    // no file: an empty document
        Unreadable, // the file exists but could not be read
        NotText,    // a NUL byte or bytes that are not UTF-8: the parser would take only a part
    };

    // What a reading takes as text.
    enum class TText {
        Utf8,     // UTF-8 as a whole, every character complete, and no NUL byte
        AnyBytes, // any bytes but NUL: bytes that are not UTF-8 stand in the document as they are
                  // and a save writes them back unchanged (for files whose writer sets only its
                  // own values and never rewrites what others wrote)
    };

    // Reads path into the document; anything but Loaded and Missing leaves it empty. A file
    // that is not text as a whole is never read in part: what stands after a NUL byte would read
    // as absent, and the next save would write defaults over it.
    TRead Read(const QString& path, TText text = TText::Utf8);
    // Read() on the file's bytes already in memory: Loaded, NotText, or Unreadable when the
    // parser fails.
    TRead ReadData(const QByteArray& data, TText text = TText::Utf8);
    // Read() for callers that only care whether the document is the file: true for Loaded and
    // Missing.
    bool Load(const QString& path, TText text = TText::Utf8);

    // Writes the document to path through a temporary file and a rename (see AtomicFile.h),
    // readable by the user only, as everything the console writes.
    bool Save(const QString& path) const;
    // The bytes Save() writes; false when the document cannot be put into text.
    bool ToData(QByteArray& data) const;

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
