/*
 * Decides which log lines pass the user's filters and keeps the filter list in an XML file. Active
 * filters are alternatives: one match is enough. Loading collects all entries before touching the
 * caller's list, and saving builds the whole document before it writes.
 */
#include "log/LogFilter.h"

#include "common/LogMessage.h"
#include "common/XmlTextWriter.h"
#include "common/XmlTree.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>

namespace {

bool matchesOne(const TLogFilter& filter, const QString& line)
{
    // contains() finds an empty text in any line, so an empty filter is ruled out first: it
    // matches nothing, or every line with bNot set.
    const bool found = !filter.sFilter.isEmpty() &&
                       line.contains(filter.sFilter, filter.bCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    return filter.bNot ? !found : found;
}

void readFlag(const TXmlElement& entry, QStringView name, bool& flag)
{
    bool ok = false;
    const int value = entry.FirstChild(name).Text().trimmed().toInt(&ok);
    // Any number but 0 sets the flag; text that is not a number leaves it as it was.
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
    // An empty list lets everything through, but a list whose filters are all inactive lets
    // nothing through while filterOn is set.
    if (!filterOn || filters.empty())
        return true;
    // A NOT filter does not veto the others: with "abc" and NOT "xyz", the line "abc xyz" still
    // passes through the first.
    return std::any_of(filters.begin(), filters.end(),
                       [&line](const TLogFilter& f) { return f.bActive && matchesOne(f, line); });
}

TLogFilterFileResult LoadLogFilters(const QString& fileName, TLogFilterList& filters)
{
    QFile file(fileName);
    // A missing file is no error: the caller gets the same result as after a good load, and its
    // list is unchanged.
    if (fileName.isEmpty() || !file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("The filter list %1 cannot be read.").arg(fileName)};
    // One pass without recursion: a file nested absurdly deep is refused, not walked for minutes.
    TXmlTree doc;
    QString why;
    if (!doc.Parse(file.readAll(), &why))
        return {false, QStringLiteral("The filter list %1 is not valid XML (%2).").arg(fileName, why)};
    TLogFilterList read;
    for (TXmlElement entry = doc.DocumentElement().FirstChild(); !entry.IsNull(); entry = entry.NextSibling()) {
        if (entry.TagName() != QLatin1String("logfilter_entry"))
            continue;
        TLogFilter filter;
        const QString text = entry.FirstChild(u"sFilter").Text();
        if (!text.isEmpty())
            filter.sFilter = text;
        readFlag(entry, u"bActive", filter.bActive);
        readFlag(entry, u"bCase", filter.bCase);
        readFlag(entry, u"bNot", filter.bNot);
        read.push_back(filter);
    }
    // Appends to what the caller already holds, so loading the same file twice doubles its
    // entries. The error returns above come before this and leave the list alone.
    filters.insert(filters.end(), read.begin(), read.end());
    return {};
}

TLogFilterFileResult SaveLogFilters(const QString& fileName, const TLogFilterList& filters)
{
    if (fileName.isEmpty())
        return {};
    TXmlTextWriter xml;
    xml.Start(QStringLiteral("logfilterlist"));
    for (const TLogFilter& f : filters) {
        xml.Start(QStringLiteral("logfilter_entry"));
        xml.Text(QStringLiteral("sFilter"), f.sFilter);
        xml.Text(QStringLiteral("bActive"), flagText(f.bActive));
        xml.Text(QStringLiteral("bCase"), flagText(f.bCase));
        xml.Text(QStringLiteral("bNot"), flagText(f.bNot));
        xml.End();
    }
    xml.End();
    // Dropped characters only cause a warning; the list is still saved without them.
    if (xml.Dropped() > 0)
        LogMessage(QStringLiteral("Filter list: %1 characters that XML cannot hold were left out").arg(xml.Dropped()), LOG_WARNING);
    // The file is written only if Finish() succeeds, so an incomplete document does not replace
    // the saved list.
    if (xml.Finish() && Platform::WriteFileAtomically(fileName, xml.Bytes()))
        return {};
    return {false, QStringLiteral("The filter list %1 cannot be written.").arg(fileName)};
}
