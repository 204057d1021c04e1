#pragma once
// Setting aside a file that could not be read (the agent list, the settings file), so that the
// console goes on with defaults while the operator's file survives, byte for byte, for repair.

#include <QDateTime>
#include <QString>

// base + suffix, or base + "_2" + suffix, "_3" ... when that name is taken: a copy never
// overwrites an earlier one.
QString FreshFileName(const QString& base, const QString& suffix);

// Moves file to "<stem><yyyy-MM-dd_hh-mm-ss>.bak" in its own folder (with "_2", "_3", ... added
// when that name is taken). The file leaves its place only once the copy exists. Returns the
// copy's path; empty, with the file untouched, when no copy could be made.
QString SetAsideFile(const QString& file, const QString& stem, const QDateTime& now);

// The same name for a copy, byte for byte, while file stays where it is.
QString CopyAsideFile(const QString& file, const QString& stem, const QDateTime& now);

// The agent list: "agentlist_<yyyy-MM-dd_hh-mm-ss>.bak".
inline constexpr const char* AgentListAsideStem = "agentlist_";
QString SetAsideAgentList(const QString& file, const QDateTime& now);
