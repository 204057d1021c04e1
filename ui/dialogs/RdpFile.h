#pragma once
// The Remote Desktop connection file of an agent reached by address: "<Rdp dir>/<index as four or
// more digits>.rdp", 36 fixed settings of the Remote Desktop client's text format, no credentials.
// Written by the agent dialog on OK; the remote-session command hands it to the client.
// Window thread (it reads the screens).

#include "model/ModelRecords.h"

#include <QString>

// The file name for an agent index: 7 gives "0007.rdp", a longer index keeps all its digits.
QString RdpFileName(const QString& rdpDir, int32_t agentIndex);

// The 36 lines, each ended by CR LF.
QByteArray RdpFileText(const QString& address, int desktopWidth, int desktopHeight, int colourDepth);

// Writes the file for the agent when it uses its address (RdpUseIp) and the address is not
// 0.0.0.0; otherwise nothing is written and an older file stays. The file is replaced whole or not
// at all. False with the reason when the write failed.
bool WriteRdpFile(const TAgentData& agent, const QString& address, const QString& rdpDir, QString* error = nullptr);
