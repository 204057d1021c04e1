#include "log/LogFilter.h"

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

bool matchesOne(const TLogFilter& filter, const QString& line)
{
    const bool found = !filter.sFilter.isEmpty() &&
                       line.contains(filter.sFilter, filter.bCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return filter.bNot ? !found : found;
}

void readFlag(const QDomElement& entry, const QString& name, bool& flag)
{
    bool ok = false;
    const int value = entry.firstChildElement(name).text().trimmed().toInt(&ok);
    if (ok)
        flag = value != 0;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString LogFilterRowText(const TLogFilter& filter)
{
    QString text = filter.sFilter;
    if (filter.bCase)
        text += QStringLiteral(" [case]");
    if (filter.bNot)
        text += QStringLiteral(" [NOT]");
    return text;
}

bool AnyFilterActive(const TLogFilterList& filters)
{
    return std::any_of(filters.begin(), filters.end(), [](const TLogFilter& f) { return f.bActive; });
}

bool MatchFilter(const TLogFilterList& filters, bool filterOn, const QString& line)
{
    if (!filterOn || filters.empty())
        return true;
    return std::any_of(filters.begin(), filters.end(),
                       [&line](const TLogFilter& f) { return f.bActive && matchesOne(f, line); });
}

TLogFilterFileResult LoadLogFilters(const QString& fileName, TLogFilterList& filters)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("The filter list %1 cannot be read.").arg(fileName)};
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&file, &message, &line, &column))
        return {false, QStringLiteral("The filter list %1 is not valid XML (line %2, column %3: %4).")
                           .arg(fileName)
                           .arg(line)
                           .arg(column)
                           .arg(message)};
    TLogFilterList read;
    for (QDomElement entry = doc.documentElement().firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement()) {
        if (entry.tagName() != QLatin1String("logfilter_entry"))
            continue;
        TLogFilter filter;
        const QString text = entry.firstChildElement(QStringLiteral("sFilter")).text();
        if (!text.isEmpty())
            filter.sFilter = text;
        readFlag(entry, QStringLiteral("bActive"), filter.bActive);
        readFlag(entry, QStringLiteral("bCase"), filter.bCase);
        readFlag(entry, QStringLiteral("bNot"), filter.bNot);
        read.push_back(filter);
    }
    filters.insert(filters.end(), read.begin(), read.end());
    return {};
}

TLogFilterFileResult SaveLogFilters(const QString& fileName, const TLogFilterList& filters)
{
    if (fileName.isEmpty())
        return {};
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("logfilterlist"));
        for (const TLogFilter& f : filters) {
            xml.writeStartElement(QStringLiteral("logfilter_entry"));
            xml.writeTextElement(QStringLiteral("sFilter"), f.sFilter);
            xml.writeTextElement(QStringLiteral("bActive"), flagText(f.bActive));
            xml.writeTextElement(QStringLiteral("bCase"), flagText(f.bCase));
            xml.writeTextElement(QStringLiteral("bNot"), flagText(f.bNot));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        if (!xml.hasError() && file.commit())
            return {};
    }
    return {false, QStringLiteral("The filter list %1 cannot be written.").arg(fileName)};
}
