#pragma once
// Where a setup program may come from: only over HTTPS from the host and port of the update
// description's address, compared as parsed addresses (a user part is refused, so neither
// "https://upd.host@other/" nor "https://upd.host.other/" passes), and only under a plain
// file name. Stateless.

#include <QString>

// True when url and trustedUrl are both https, carry no user part and name the same host
// (ignoring case) and the same port.
bool SameUpdateOrigin(const QString& trustedUrl, const QString& url);

// True for a name that is a file name of its own: not empty, not "." or "..", no "/", "\" or
// control character, no leading dot.
bool IsPlainFileName(const QString& name);

// The file-name part of name (after the last "/" or "\"); empty when that is no plain name.
QString CleanBaseName(const QString& name);
