#pragma once
// Opening a folder, a file or an address with the program the desktop has chosen for it.

#include <QString>
#include <QUrl>

#include <functional>

namespace Platform {

// What the text names: an address with a scheme ("https://...", "mailto:...") as it stands, an
// absolute or relative file path as a file address. Empty for an empty text.
QUrl DesktopTarget(const QString& pathOrUrl);

// Hands the target to the desktop's handler. False when the text names nothing or the desktop
// refused it. Without a GUI application "xdg-open" is started with the address as its argument.
bool OpenWithDesktop(const QString& pathOrUrl);

// Replaces the desktop's handler (tests); an empty function restores it.
void SetDesktopOpener(std::function<bool(const QUrl&)> opener);

} // namespace Platform
