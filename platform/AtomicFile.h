#pragma once
// Writing a whole file so that readers see either the old or the new content, never a half
// written one: the data goes to a temporary file beside the target, which then replaces it.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace Platform {

// Writes data to path through a temporary file in the same folder and a rename. The file gets
// the given mode (the default keeps it readable by the user only). False when anything fails;
// the old file is then left as it was.
bool WriteFileAtomically(const QString& path, const QByteArray& data, mode_t mode = 0600);

} // namespace Platform
