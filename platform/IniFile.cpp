#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <string>

namespace Platform {

TIniFile::TIniFile() : m_ini(/*isUtf8*/ true, /*multiKey*/ false, /*multiLine*/ false) {}

bool TIniFile::Load(const QString& path)
{
    m_ini.Reset();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    return m_ini.LoadData(data.constData(), static_cast<size_t>(data.size())) >= 0;
}

bool TIniFile::Save(const QString& path, mode_t mode) const
{
    std::string text;
    if (m_ini.Save(text) < 0)
        return false;
    return WriteFileAtomically(path, QByteArray::fromStdString(text), mode);
}

QString TIniFile::Value(const QString& section, const QString& key, const QString& def) const
{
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
