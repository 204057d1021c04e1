#pragma once
// What the remote-access launches of the agent tree hand to the outside programs: the Remote
// Desktop connection file of an agent and the TeamViewer argument list. Plain functions; the
// programs are started with argument lists, never through a shell, so no text of the agent list
// can turn into another option or command. Any thread.

#include "model/ModelRecords.h"

#include <QString>
#include <QStringList>

#include <optional>

// The connection file a session opens: the agent's own "Rdp" file when it is reached by address
// (RdpUseIp), else the file the operator chose (RdpFile).
QString RdpSessionFile(const TAgentData& agent, const QString& rdpDir);

// Empty when path names an existing regular file whose name ends ".rdp"; else the reason.
QString CheckRdpSessionFile(const QString& path);

// The TeamViewer id as digits (blanks, as the program shows ids, are dropped); none when the id
// holds anything else or nothing.
std::optional<QString> TvIdDigits(const QString& id);

// The arguments of a TeamViewer session: id and password each one argument of their own.
QStringList TvSessionArguments(const QString& idDigits, const QString& password);
