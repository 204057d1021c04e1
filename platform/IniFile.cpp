/*
 * Keeps an INI document in SimpleIni and moves it between memory and disk. A read passes the bytes
 * through a text check before the parser sees them, and a failed read leaves the document empty. A
 * save first turns the whole document into bytes and then hands them to the atomic file write, so
 * a failed conversion never touches the file.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

#include <string>

namespace Platform {

TIniFile::TIniFile() : m_ini(/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false) {}

namespace {

bool WholeText(const QByteArray& data, TIniFile::TText text)
{
    if (data.contains('\0'))
        return false;
    if (text == TIniFile::TText::AnyBytes)
        return true;
    // Stateless: a character cut off at the end of the data is an error, not a part kept back
    // for more data to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text itself is not used; decoding is what sets the error state asked for next.
    const QString decoded = utf8.decode(data);
    return !utf8.hasError();
}

} // namespace

TIniFile::TRead TIniFile::Read(const QString& path, TText text)
{
    // SimpleIni adds loaded data to what it already holds, so without the reset values of an
    // earlier file would survive.
    m_ini.Reset();
    QFile f(path);
    if (!f.exists())
        return TRead::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return TRead::Unreadable;
    const QByteArray data = f.readAll();
    // readAll() returns what it got before an error, so a partial read shows only here.
    if (f.error() != QFileDevice::NoError)
        return TRead::Unreadable;
    return ReadData(data, text);
}

TIniFile::TRead TIniFile::ReadData(const QByteArray& data, TText text)
{
    m_ini.Reset();
    if (!WholeText(data, text))
        return TRead::NotText;
    if (m_ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        m_ini.Reset();
        return TRead::Unreadable;
    }
    return TRead::Loaded;
}

bool TIniFile::Load(const QString& path, TText text)
{
    const TRead read = Read(path, text);
    return read == TRead::Loaded || read == TRead::Missing;
}

bool TIniFile::Save(const QString& path) const
{
    QByteArray data;
    return ToData(data) && WriteFileAtomically(path, data);
}

bool TIniFile::ToData(QByteArray& data) const
{
    std::string text;
    if (m_ini.Save(text) < 0)
        return false;
    data = QByteArray::fromStdString(text);
    return true;
}

QString TIniFile::Value(const QString& section, const QString& key, const QString& def) const
{
    // The null default tells a missing key from one with an empty value: only the missing one
    // yields def.
    const char* v = m_ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

bool TIniFile::HasValue(const QString& section, const QString& key) const
{
    return m_ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

void TIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    m_ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
}

} // namespace Platform
