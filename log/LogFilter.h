#pragma once
// The log window's display filters and their per-instance file "logfltlist_<n>.xml".
// Filters narrow what the list shows; the daily files always get every line.

#include <QString>

#include <vector>

struct TLogFilter {
    QString sFilter;
    bool bActive = true;
    bool bCase = false;
    bool bNot = false;

    bool operator==(const TLogFilter&) const = default;
};

using TLogFilterList = std::vector<TLogFilter>;

// The row text of the filter editor: the text, " [case]", " [NOT]".
QString LogFilterRowText(const TLogFilter& filter);

bool AnyFilterActive(const TLogFilterList& filters);

// Whether a text line is shown: with the filter off or no filter every line is; else the
// first active filter that matches lets it pass (NOT reverses a filter; an empty text is
// found nowhere).
bool MatchFilter(const TLogFilterList& filters, bool filterOn, const QString& line);

struct TLogFilterFileResult {
    bool Ok = true;
    QString Error; // for the operator when not Ok
};

// Appends the file's filters; a missing file adds none. A malformed file adds none and
// says why.
TLogFilterFileResult LoadLogFilters(const QString& fileName, TLogFilterList& filters);

// Replaces the file in one step; nothing when the name is empty.
TLogFilterFileResult SaveLogFilters(const QString& fileName, const TLogFilterList& filters);
