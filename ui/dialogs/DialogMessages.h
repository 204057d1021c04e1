#pragma once
// The messages and questions of the configuration dialogs, all through the message dialog routine
// (and so through the dialog seam), with the console's caption. GUI thread only.

#include <QString>

namespace ui {

inline const QString kMessageCaption = QStringLiteral("brakovel-Orvanta");

// A failed validation or a failed test: one "OK" button.
void ShowPlainMessage(const QString& text);
// The same with the error icon.
void ShowErrorMessage(const QString& text);
void ShowErrorMessage(const QString& caption, const QString& text);
// A question with "Yes" and "No" (or noText); true on "Yes". focused: the button that has the
// focus on show, 1 "Yes", 2 the other.
bool AskYesNo(const QString& text, const QString& noText = QStringLiteral("No"), int focused = 1);

} // namespace ui
