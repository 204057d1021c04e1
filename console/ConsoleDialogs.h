#pragma once
// The main window's messages and questions to the operator, all through the console's message
// dialog and so through the one dialog seam (controls/DialogSeam.h), which tests answer.
// The main window owns it; window thread only.

#include <QString>

class QWidget;

class TQtConsoleDialogs {
public:
    void ShowError(QWidget* parent, const QString& caption, const QString& text);
    // True when the operator answered "Yes".
    bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
    // A question about work on the whole network: "Yes" and "Cancel", "Cancel" focused, so that
    // Return alone changes nothing. True when the operator answered "Yes".
    bool Confirm(QWidget* parent, const QString& caption, const QString& text);
};
