#include "downloader/XmlRoot.h"

#include <QFile>

std::optional<QByteArray> ReadSmallFile(const QString& file, qint64 maxBytes)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > maxBytes)
        return std::nullopt;
    // Read what is there: a read of maxBytes would set aside that much for every small file.
    QByteArray data = in.readAll();
    if (data.size() > maxBytes)
        return std::nullopt;
    return data;
}

bool StartXmlRoot(const QByteArray& data, QStringView root, QXmlStreamReader& xml)
{
    xml.clear();
    xml.setEntityExpansionLimit(0);
    xml.addData(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD())
            return false;
        if (xml.isStartElement())
            return xml.name() == root;
    }
    return false;
}

bool FinishXml(QXmlStreamReader& xml)
{
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}
