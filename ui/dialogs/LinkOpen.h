#pragma once
// Opening a link that an operator typed into a node's or agent's record. The text comes from the
// agent list, which can be imported, so only web and mail addresses are handed to the desktop;
// anything else (files, programs, other schemes) is refused with a log line. Window thread.

#include <QString>

// The address the text stands for when it may be opened: http, https or mailto. Empty otherwise.
QString SafeLinkTarget(const QString& text);

// Opens the link with the desktop's handler; false when it was refused or could not be opened.
bool OpenLink(const QString& text);
