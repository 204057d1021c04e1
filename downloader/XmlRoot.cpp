#include "downloader/XmlRoot.h"

#include <QFile>

bool OpenXmlRoot(const QString& file, qint64 maxBytes, QStringView root, QXmlStreamReader& xml)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > maxBytes)
        return false;
    // Read what is there: a read of maxBytes would set aside that much for every small file.
    const QByteArray data = in.readAll();
    if (data.size() > maxBytes)
        return false;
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
