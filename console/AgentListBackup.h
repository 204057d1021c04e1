#pragma once
// Setting aside an agent list file that could not be read, so that the next start builds the
// default tree while the operator's file survives for repair.

#include <QDateTime>
#include <QString>

// base + suffix, or base + "_2" + suffix, "_3" ... when that name is taken: a copy never
// overwrites an earlier one.
QString FreshFileName(const QString& base, const QString& suffix);

// Moves file to "agentlist_<yyyy-MM-dd_hh-mm-ss>.bak" in its own folder (with "_2", "_3", ...
// added when that name is taken, so that no earlier copy is overwritten). The file leaves its
// place only once the copy exists. Returns the copy's path; empty, with the file untouched,
// when no copy could be made.
QString SetAsideAgentList(const QString& file, const QDateTime& now);
